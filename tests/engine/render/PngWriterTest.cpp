/*
 * Writes small textures as PNG files, reads them back and checks that size, pixels and orientation
 * survive, then feeds bad paths and damaged bytes to both directions. The parametrised tests work
 * in a directory that the fixture makes anew for each test, and their parameter goes to Write as
 * its third argument. Fill paints the pictures so that a flip either way or a dropped alpha
 * changes some pixel.
 */
#include "engine/render/PngWriter.h"
#include "engine/LogCapture.h"
#include "engine/render/PngReader.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::Color;
using engine::PngReader;
using engine::PngWriter;
using engine::Texture2D;

namespace {

class PngWriterTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("fragmora-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        // The name of a parametrised test holds a slash, as in "ReplacesAnExistingFile/0", so dir
        // is two levels deep and create_directory would not do.
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// Top half red, bottom half half-transparent blue, plus one odd pixel at the lower left.
Texture2D& Fill(Texture2D& t) {
    // Rows count from the bottom: with height 6, rows 3 to 5 are red and 0 to 2 blue. 128 / 255 is
    // an exact 8-bit alpha, so it can come back unchanged.
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x)
            t.SetPixel(x, y, y >= t.Height() / 2 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 128 / 255.0f));
    t.SetPixel(0, 0, Color(0, 1, 0, 1));
    return t;
}

} // namespace

TEST_P(PngWriterTest, WrittenFileReadsBackExactlyAndUpright) {
    Texture2D picture(7, 6);
    Fill(picture);
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(PngWriter::Write(path, picture, GetParam()));
    // A successful write must leave no temporary file beside the picture.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    auto back = PngReader::Read(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Width(), 7);
    ASSERT_EQ(back->Height(), 6);
    EXPECT_EQ(back->Pixels(), picture.Pixels());
    EXPECT_EQ(back->GetPixel(3, 5), Color(1, 0, 0, 1)); // high rows are the top of the image
    // The file itself stores the top row first: its first pixel is red.
    Texture2D viaLoad(1, 1);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this line from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(viaLoad.LoadImage(bytes));
    EXPECT_EQ(viaLoad.Pixels(), picture.Pixels());
}

TEST_P(PngWriterTest, ReplacesAnExistingFile) {
    const std::string path = (dir / "shot.png").string();
    // The unnamed stream closes at the semicolon, so the old file is complete before Write
    // replaces it.
    std::ofstream(path) << "old contents";
    Texture2D picture(3, 2);
    ASSERT_TRUE(PngWriter::Write(path, Fill(picture), GetParam()));
    ASSERT_TRUE(PngReader::Read(path));
}

INSTANTIATE_TEST_SUITE_P(FastAndDefault, PngWriterTest, ::testing::Bool());

TEST(PngWriter, UnwritablePathFailsWithTheNameLogged) {
    engine::LogCapture log;
    Texture2D picture(2, 2);
    EXPECT_FALSE(PngWriter::Write("/nonexistent-dir/x/shot.png", picture));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "/nonexistent-dir/x/shot.png"), 1);
    Texture2D empty(0, 0);
    EXPECT_FALSE(PngWriter::Write("/tmp/never.png", empty));
}

TEST(PngReader, BadBytesFailAndKeepTheTexture) {
    Texture2D picture(4, 4);
    auto png = PngWriter::Encode(Fill(picture));
    ASSERT_FALSE(png.empty());
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    std::vector<std::uint8_t> corrupt = png;
    // The PNG signature and header chunk take 8 + 25 = 33 bytes, so starting at 40 leaves them
    // whole and damages what follows.
    for (std::size_t i = 40; i < corrupt.size(); i += 5)
        corrupt[i] ^= 0xA5;
    std::vector<std::uint8_t> signatureOnly(png.begin(), png.begin() + 8);
    for (const auto& bytes : {truncated, corrupt, signatureOnly}) {
        // The encoded picture is 4 x 4, so a height that is still 2 shows that the failed load
        // left the texture alone.
        Texture2D t(1, 2);
        EXPECT_FALSE(t.LoadImage(bytes));
        EXPECT_EQ(t.Height(), 2);
    }
    engine::LogCapture log;
    EXPECT_FALSE(PngReader::Read("/nonexistent-dir/none.png"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "/nonexistent-dir/none.png"), 1);
}
