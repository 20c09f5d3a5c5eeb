#include "support/InstalledGame.h"
#include "support/TestDirectory.h"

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
        ASSERT_EQ(status, 0) << output;
    }
    fs::path m_Dir, m_Prefix;
};

TEST_F(InstallTest, PutsTheProgramsAssetsAndManualPagesInPlace) {
    for (const char* file :
         {"bin/fragmora", "bin/fragmora-pzc", "share/fragmora/settings/levels.json",
          "share/fragmora/levels/level_01.jpg", "share/fragmora/fonts", "share/fragmora/CREDITS.md",
          "share/man/man6/fragmora.6.gz", "share/man/man1/fragmora-pzc.1.gz"})
        EXPECT_TRUE(fs::exists(m_Prefix / file)) << file;
    int status = 0;
    EXPECT_EQ(CommandOutput(Quoted(m_Prefix / "bin/fragmora") + " --version", status),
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
    const InstalledRun run = PlayOneLevel(m_Dir / "moved/bin/fragmora", m_Dir / "run");
    ASSERT_EQ(run.Status, 0) << run.Log;
    ASSERT_TRUE(run.State.is_object()) << run.Log;
    EXPECT_EQ(run.State.at("levelIsComplete"), true);
    EXPECT_EQ(run.State.at("storedLevelNum"), 2);
}

} // namespace
