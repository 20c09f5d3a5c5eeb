/*
 * Installs the build into a fresh prefix for each test and checks the result from outside: which
 * files are there, what the installed programs print, whether a level can be played, and whether
 * the desktop files and icons are sound. The fixture runs the installation before each test body,
 * so a test may move or change its prefix without disturbing the others.
 */
#include "support/InstalledGame.h"
#include "support/TestDirectory.h"

#include "engine/render/PngReader.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// `cmake --install` of this build into a fresh prefix.
class InstallTest : public testing::Test {
protected:
    void SetUp() override {
        m_Dir = TestDirectory("install");
        fs::remove_all(m_Dir);
        m_Prefix = m_Dir / "prefix";
        int status = 0;
        const std::string output = CommandOutput(
            "cmake --install " + Quoted(FRAGMORA_BUILD_DIR) + " --prefix " + Quoted(m_Prefix), status);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // half-filled prefix.
        ASSERT_EQ(status, 0) << output;
    }
    fs::path m_Dir, m_Prefix;
};

TEST_F(InstallTest, PutsTheProgramsAssetsAndManualPagesInPlace) {
    for (const char* file :
         {"games/fragmora", "bin/fragmora-pzc", "share/fragmora/settings/levels.json",
          "share/fragmora/levels/level_01.jpg", "share/fragmora/fonts", "share/fragmora/CREDITS.md",
          "share/man/man6/fragmora.6.gz", "share/man/man1/fragmora-pzc.1.gz"})
        EXPECT_TRUE(fs::exists(m_Prefix / file)) << file;
    int status = 0;
    // The whole output is compared, line break included, so any extra line such as a warning fails
    // the test too.
    EXPECT_EQ(CommandOutput(Quoted(m_Prefix / "games/fragmora") + " --version", status),
              "fragmora " FRAGMORA_VERSION "\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(CommandOutput(Quoted(m_Prefix / "bin/fragmora-pzc") + " --version", status),
              "fragmora-pzc " FRAGMORA_VERSION "\n");
    EXPECT_EQ(status, 0);
}

TEST_F(InstallTest, TheInstalledGamePlaysOnItsInstalledAssets) {
    // Without its installed assets the program would fall back to the source tree's; moving the
    // prefix shows that it finds them relative to itself.
    fs::rename(m_Prefix, m_Dir / "moved");
    const InstalledRun run = PlayOneLevel(m_Dir / "moved/games/fragmora", m_Dir / "run");
    ASSERT_EQ(run.Status, 0) << run.Log;
    ASSERT_TRUE(run.State.is_object()) << run.Log;
    EXPECT_EQ(run.State.at("levelIsComplete"), true);
    EXPECT_EQ(run.State.at("storedLevelNum"), 2);
}

TEST_F(InstallTest, TheDesktopEntryAndTheMetainfoPassTheirValidators) {
    int status = 0;
    const fs::path entry = m_Prefix / "share/applications/org.fragmora.Fragmora.desktop";
    std::string output = CommandOutput("desktop-file-validate " + Quoted(entry), status);
    EXPECT_EQ(status, 0) << output;
    // Asked for besides the status, so that a remark which does not fail the validator still fails
    // the test.
    EXPECT_EQ(output, "");
    const fs::path metainfo = m_Prefix / "share/metainfo/org.fragmora.Fragmora.metainfo.xml";
    // With --no-net the result does not depend on a connection or on the state of the linked
    // pages.
    output = CommandOutput("appstreamcli validate --no-net " + Quoted(metainfo), status);
    EXPECT_EQ(status, 0) << output;
}

TEST_F(InstallTest, EveryIconSizeShowsTheLogosPiece) {
    EXPECT_TRUE(
        fs::is_regular_file(m_Prefix / "share/icons/hicolor/scalable/apps/org.fragmora.Fragmora.svg"));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        auto icon = engine::PngReader::Read(
            (m_Prefix / "share/icons/hicolor" / folder / "apps/org.fragmora.Fragmora.png").string());
        // Fatal, because the pixel checks below dereference the icon; the sizes after a missing
        // one are then not looked at.
        ASSERT_NE(icon, nullptr) << folder;
        EXPECT_EQ(icon->Width(), size);
        EXPECT_EQ(icon->Height(), size);
        // The piece is orange and opaque in the middle; the corners are clear.
        const engine::Color middle = icon->GetPixel(size / 2, size / 2);
        EXPECT_GT(middle.a, 0.95f) << folder;
        EXPECT_GT(middle.r, 0.9f) << folder;
        EXPECT_LT(middle.b, 0.7f) << folder;
        // Two opposite corners are read: for size 16 these are pixels (0, 0) and (15, 15), with
        // (8, 8) as the middle.
        EXPECT_LT(icon->GetPixel(0, 0).a, 0.05f) << folder;
        EXPECT_LT(icon->GetPixel(size - 1, size - 1).a, 0.2f) << folder;
    }
}

} // namespace
