/*
 * Runs the whole program from outside with --store-screenshots and judges it by its exit code, its
 * log and the PNG files it leaves. Each test first makes its own copy of the assets, because the
 * pictures are written inside the asset folder and the list of sizes is replaced there. The log
 * lies beside that copy, and its text is added to the failure messages.
 */
#include "support/ProgramRun.h"
#include "support/TestDirectory.h"

#include "engine/render/PngReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A copy of the shipped assets with two screenshot sizes: one twice the 270 x 480 display, one smaller.
fs::path AssetsWithTwoSizes(const std::string& name) {
    // Pictures left by an earlier run have to go first, or the count of exactly one PNG for each
    // size would be wrong.
    const fs::path dir = TestDirectory(name) / "assets";
    fs::remove_all(dir);
    fs::copy(fs::path(FRAGMORA_SOURCE_DIR) / "assets", dir, fs::copy_options::recursive);
    // Written after the copy so that it replaces the shipped settings. The unnamed stream closes
    // at the end of the statement, so the file is complete before the program starts.
    std::ofstream(dir / "settings/screenshots.json")
        << R"({"Screenshots": [{"DirectoryName": "tall", "Width": 540, "Height": 960},)"
        << R"( {"DirectoryName": "small", "Width": 200, "Height": 300}]})";
    return dir;
}

std::string Arguments(const fs::path& assets) {
    return "--headless --scene 2 --level 1 --size 270x480 --store-screenshots --assets " + Quoted(assets) +
           " --data-dir " + Quoted(assets.parent_path() / "data");
}

std::vector<fs::path> PngsIn(const fs::path& dir) {
    std::vector<fs::path> files;
    // Iterating over a missing folder would throw. An empty list instead lets the caller's count
    // fail with the log in its message.
    if (fs::exists(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".png")
                files.push_back(entry.path());
    return files;
}

TEST(StoreScreenshotsTest, WritesEachSizeOpaqueShowingTheLevelAndQuits) {
    const fs::path assets = AssetsWithTwoSizes("store-screenshots");
    const fs::path log = assets.parent_path() / "log.txt";
    ASSERT_EQ(RunProgram(Arguments(assets), log), 0) << ReadAll(log);
    struct Expected {
        const char* Directory;
        int Width, Height;
    };
    for (const Expected& e : {Expected{"tall", 540, 960}, Expected{"small", 200, 300}}) {
        const auto files = PngsIn(assets / "Screenshots" / e.Directory);
        // Stops here on a wrong count, since files[0] is read next.
        ASSERT_EQ(files.size(), 1u) << e.Directory << "\n" << ReadAll(log);
        const auto image = engine::PngReader::Read(files[0].string());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width(), e.Width);
        EXPECT_EQ(image->Height(), e.Height);
        std::set<std::uint32_t> colours;
        bool opaque = true;
        const auto& pixels = image->Pixels();
        // Four bytes make a pixel, the last of them alpha.
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            opaque = opaque && pixels[i + 3] == 255;
            // Packs the three colour bytes into one number, so 255, 128, 0 becomes 0xFF8000. Alpha
            // stays out, so only real colours are counted.
            colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
        }
        EXPECT_TRUE(opaque) << e.Directory;
        // The board, the fragments' pictures and the UI, not an empty frame.
        EXPECT_GT(colours.size(), 1000u) << e.Directory;
    }
    EXPECT_NE(ReadAll(log).find("Screenshot saved as "), std::string::npos);
}

TEST(StoreScreenshotsTest, AFileThatCannotBeWrittenFailsTheRun) {
    const fs::path assets = AssetsWithTwoSizes("store-screenshots-unwritable");
    // A plain file takes the name of the output folder, so the folders for the two sizes cannot be
    // made under it.
    std::ofstream(assets / "Screenshots") << "a file where the directory should be";
    const fs::path log = assets.parent_path() / "log.txt";
    EXPECT_EQ(RunProgram(Arguments(assets), log), 1) << ReadAll(log);
    EXPECT_NE(ReadAll(log).find("not written"), std::string::npos) << ReadAll(log);
}

} // namespace
