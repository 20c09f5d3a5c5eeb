/*
 * Writes files into a scratch directory, makes that directory the asset root and checks that a
 * read by relative name gives the exact bytes or a reason for failing. The root is static state of
 * AssetFiles, so each test sets its own before it reads.
 */
#include "support/TestDirectory.h"

#include "engine/AssetFiles.h"
#include "engine/BoundedFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using engine::AssetFiles;

namespace {

struct ReadCase {
    const char* Name;
    std::size_t Size;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.Name;
}

class AssetFilesRead : public testing::TestWithParam<ReadCase> {};

// Every byte comes back, NULs and all, whatever the file's size.
TEST_P(AssetFilesRead, GivesTheWholeFile) {
    const auto root = TestDirectory("asset-files");
    AssetFiles::SetRoot(root);
    std::string content(GetParam().Size, '\0');
    // As 7 is odd, i * 7 % 256 takes all 256 byte values before it repeats, NUL included.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 % 256);
    // The temporary stream is flushed and closed at the end of this statement, before the read
    // below.
    std::ofstream(root / "file.bin", std::ios::binary) << content;
    std::string error;
    const auto bytes = AssetFiles::ReadBytes("file.bin", engine::BoundedFile::kPictureLimit, &error);
    // An empty file must give a present but empty result, as an absent one means failure.
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AssetFilesRead,
                         testing::Values(ReadCase{"Empty", 0}, ReadCase{"OneByte", 1},
                                         ReadCase{"Picture", 300001}),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(AssetFiles, MissingFileNamesTheReason) {
    AssetFiles::SetRoot(TestDirectory("asset-files-missing"));
    std::string error;
    EXPECT_FALSE(AssetFiles::ReadBytes("nothing-here.bin", engine::BoundedFile::kPictureLimit, &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

} // namespace
