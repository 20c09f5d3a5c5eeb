/*
 * Packs the finished build as a .deb and follows that one package through its declared
 * dependencies, its lint result, its unpacked files and a played level. Each step runs a tool
 * through CommandOutput, which returns the output and sets the status, so a failed check can print
 * what the tool said. The package, the unpacked root and the run have their own subfolders of one
 * test folder, which is wiped first.
 */
#include "support/InstalledGame.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The .deb that `cpack -G DEB` makes from this build, in a fresh folder.
fs::path BuildPackage(const fs::path& dir, std::string& log) {
    int status = 0;
    log = CommandOutput("cpack -G DEB --config " +
                            Quoted(fs::path(FRAGMORA_BUILD_DIR) / "CPackConfig.cmake") + " -B " + Quoted(dir),
                        status);
    if (status != 0)
        return {};
    // Directory order is unspecified, so the first .deb found is the right one only because the
    // caller passes a folder it has just emptied.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".deb")
            return entry.path();
    return {};
}

// One package built, checked and played, since each build of it takes a while.
TEST(DebianPackageTest, DeclaresItsLibrariesPassesLintianAndPlaysFromAScratchRoot) {
    const fs::path dir = TestDirectory("debian-package");
    fs::remove_all(dir);
    std::string log;
    const fs::path deb = BuildPackage(dir / "out", log);
    ASSERT_FALSE(deb.empty()) << log;

    int status = 0;
    // dpkg-shlibdeps names the libraries the programs link, with their versions.
    const std::string depends = CommandOutput("dpkg-deb -f " + Quoted(deb) + " Depends", status);
    ASSERT_EQ(status, 0) << depends;
    for (const char* library : {"libc6 (>=", "libsdl2-2.0-0", "libturbojpeg0", "libopenal1", "libcurl4",
                                "libbox2d2", "libfreetype6", "libssl3", "libpng16-16", "libwebp7"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;

    const std::string lint = CommandOutput("lintian --fail-on error " + Quoted(deb), status);
    EXPECT_EQ(status, 0) << lint;
    EXPECT_EQ(lint.find("\nE: "), std::string::npos) << lint;
    // The search above needs a line break before "E: " and misses an error on the very first line;
    // rfind from position 0 matches only there.
    EXPECT_NE(lint.rfind("E: ", 0), 0u) << lint;

    const fs::path root = dir / "root";
    const std::string extract = CommandOutput("dpkg-deb -x " + Quoted(deb) + " " + Quoted(root), status);
    ASSERT_EQ(status, 0) << extract;
    for (const char* file :
         {"usr/share/applications/org.fragmora.Fragmora.desktop",
          "usr/share/icons/hicolor/48x48/apps/org.fragmora.Fragmora.png", "usr/share/man/man6/fragmora.6.gz",
          "usr/share/doc/fragmora/copyright", "usr/bin/fragmora-pzc"})
        EXPECT_TRUE(fs::exists(root / file)) << file;
    const InstalledRun run = PlayOneLevel(root / "usr/games/fragmora", dir / "run");
    ASSERT_EQ(run.Status, 0) << run.Log;
    ASSERT_TRUE(run.State.is_object()) << run.Log;
    EXPECT_EQ(run.State.at("levelIsComplete"), true);
    EXPECT_EQ(run.State.at("storedLevelNum"), 2);
}

} // namespace
