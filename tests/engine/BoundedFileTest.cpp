/*
 * Checks that a read accepts nothing but a regular file within a byte limit, and that asset names
 * cannot reach outside the asset root through links. The fixture builds a scratch tree with an
 * "assets" folder and points the static AssetFiles root at it. The same files are then read
 * directly through BoundedFile and by name through AssetFiles, and both must agree on success or
 * failure.
 */
#include "support/TestDirectory.h"

#include "engine/AssetFiles.h"
#include "engine/BoundedFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using engine::AssetFiles;
using engine::BoundedFile;
namespace fs = std::filesystem;

namespace {

class BoundedFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_Dir = TestDirectory("bounded-file");
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "assets/levels");
        // The root is shared by the whole process, so it is saved before SetRoot replaces it and
        // put back in TearDown.
        m_OldRoot = AssetFiles::Root();
        AssetFiles::SetRoot(m_Dir / "assets");
    }
    void TearDown() override {
        AssetFiles::SetRoot(m_OldRoot);
        fs::remove_all(m_Dir);
    }
    void Write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }

    fs::path m_Dir;
    fs::path m_OldRoot;
};

} // namespace

// Whatever stands where a file should be, the read ends at once with a reason and never throws.
TEST_F(BoundedFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
    const fs::path assets = m_Dir / "assets";
    Write(assets / "levels/ok.txt", "1\n0\n0|0\n");
    // One byte over the limit of 100 used below.
    Write(assets / "levels/big.txt", std::string(101, 'x'));
    fs::create_directories(assets / "levels/dir.txt");
    // This device never reaches an end, so a reader that only waited for one would not return.
    fs::create_symlink("/dev/zero", assets / "levels/zero.txt");
    // A plain blocking open of a pipe for reading waits for a writer, and there is none here.
    ASSERT_EQ(mkfifo((assets / "levels/fifo.txt").c_str(), 0600), 0);
    const struct {
        const char* Name;
        const char* Reason; // empty when the read succeeds
    } cases[] = {
        {"levels/ok.txt", ""},
        {"levels/big.txt", "is larger than the 100 bytes allowed for it (101 bytes)"},
        {"levels/dir.txt", "is a directory"},
        {"levels/zero.txt", "is a device"},
        {"levels/fifo.txt", "is a pipe"},
        {"levels/missing.txt", "No such file"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto bytes = BoundedFile::ReadBytes(assets / c.Name, 100, &error);
        EXPECT_EQ(bytes.has_value(), *c.Reason == 0) << c.Name << ": " << error;
        // Searching for an empty reason finds it at position 0, so this check says something only
        // for the rows that fail.
        EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Name << ": " << error;
        // The assets reader refuses the same (the device also for lying outside the assets).
        std::string assetError;
        EXPECT_EQ(AssetFiles::ReadText(c.Name, 100, &assetError).has_value(), *c.Reason == 0) << c.Name;
        EXPECT_EQ(assetError.empty(), *c.Reason == 0) << c.Name;
    }
    EXPECT_EQ(*BoundedFile::ReadText(assets / "levels/ok.txt", 100), "1\n0\n0|0\n");
}

TEST_F(BoundedFileTest, AnAssetNameMayNotLeaveTheAssetsThroughASymlink) {
    Write(m_Dir / "secret.txt", "outside");
    Write(m_Dir / "assets/levels/inside.txt", "inside");
    fs::create_symlink(m_Dir / "secret.txt", m_Dir / "assets/levels/out.txt");
    // This links to the parent of the assets, so "up/secret.txt" contains no ".." and still
    // resolves to a file outside them.
    fs::create_symlink(m_Dir, m_Dir / "assets/up");
    // Resolved from its own folder, this link stays inside the assets: links as such are allowed.
    fs::create_symlink("inside.txt", m_Dir / "assets/levels/alias.txt");
    for (const char* name : {"levels/out.txt", "up/secret.txt"}) {
        std::string error;
        EXPECT_FALSE(AssetFiles::ReadText(name, 100, &error)) << name;
        EXPECT_NE(error.find("leads out of the assets directory"), std::string::npos)
            << name << ": " << error;
    }
    // Comparing the optional itself makes a failed read a plain mismatch, with no empty optional
    // dereferenced.
    EXPECT_EQ(AssetFiles::ReadText("levels/alias.txt", 100), "inside");
}
