#include "support/ProgramRun.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

void ReplaceByDirectory(const fs::path& file) {
    fs::remove(file);
    fs::create_directories(file);
}

struct RunResult {
    int Status;
    std::string Log;
    nlohmann::json State;
};

// Runs the program headless on a copy of the shipped assets that `spoil` has changed, with a data
// dir whose preference file holds `preferences` (none when empty).
RunResult RunOn(const std::string& name, const std::function<void(const fs::path& assets)>& spoil,
                const std::string& arguments, const std::string& preferences = "") {
    const fs::path dir = TestDirectory("hostile-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::copy(fs::path(FRAGMORA_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
    spoil(dir / "assets");
    if (!preferences.empty())
        Write(dir / "data/preferences.json", preferences);
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" timeout 60 " +
                                Quoted(FRAGMORA_BINARY) + " --headless --size 90x160 --assets " +
                                Quoted(dir / "assets") + " --data-dir " + Quoted(dir / "data") +
                                " --dump-state " + Quoted(dir / "state.json") + " " + arguments + " >" +
                                Quoted(dir / "log.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir / "log.txt"), {}};
    result.State = nlohmann::json::parse(ReadAll(dir / "state.json"), nullptr, false);
    fs::remove_all(dir);
    return result;
}

} // namespace

// What a damaged or hostile packaged file does: a clear error naming it, and an exit status that
// says whether the run could go on, never an abort (134) or a read without end.
TEST(HostileFilesTest, FilesThatAreNoRegularFilesOrTooLargeAreRefused) {
    const struct {
        const char* Name;
        std::function<void(const fs::path&)> Spoil;
        int Status;
        const char* Expected;
    } cases[] = {
        {"level-dir", [](const fs::path& a) { ReplaceByDirectory(a / "levels/level_01.txt"); }, 0,
         "Level file \"levels/level_01.txt\" cannot be read: is a directory"},
        {"level-zero",
         [](const fs::path& a) {
             fs::remove(a / "levels/level_01.txt");
             fs::create_symlink("/dev/zero", a / "levels/level_01.txt");
         },
         0, "Level file \"levels/level_01.txt\" cannot be read"},
        {"level-huge",
         [](const fs::path& a) { Write(a / "levels/level_01.txt", std::string(2 << 20, '\n')); }, 0,
         "Level file \"levels/level_01.txt\" cannot be read: is larger than the 1048576 bytes"},
        {"picture-dir", [](const fs::path& a) { ReplaceByDirectory(a / "levels/level_01.jpg"); }, 0,
         "Picture \"levels/level_01.jpg\" cannot be read: is a directory"},
        {"ui-image-dir", [](const fs::path& a) { ReplaceByDirectory(a / "ui/logo.png"); }, 1,
         "ui/logo.png: the image cannot be read: is a directory"},
        {"font-dir", [](const fs::path& a) { ReplaceByDirectory(a / "fonts/DejaVuSans.ttf"); }, 1,
         "DejaVuSans.ttf cannot be opened: is a directory"},
        {"settings-dir", [](const fs::path& a) { ReplaceByDirectory(a / "settings/loader.json"); }, 1,
         "loader.json: cannot be read: is a directory"},
    };
    for (const auto& c : cases) {
        RunResult run = RunOn(c.Name, c.Spoil, "--scene 2 --frames 3");
        EXPECT_EQ(run.Status, c.Status) << c.Name << "\n" << run.Log;
        EXPECT_NE(run.Log.find(c.Expected), std::string::npos) << c.Name << "\n" << run.Log;
    }
}

// A loader settings file naming a scene nobody registers is refused as it is read.
TEST(HostileFilesTest, AnUnknownSceneInTheLoaderSettingsEndsTheRunWithAnError) {
    RunResult run = RunOn(
        "loader-scene",
        [](const fs::path& a) {
            Write(a / "settings/loader.json", R"({"LateLoaderSceneIndex": 5, "MainSceneIndex": 2})");
        },
        "--frames 100000");
    EXPECT_EQ(run.Status, 1) << run.Log;
    EXPECT_NE(
        run.Log.find("loader.json: field \"LateLoaderSceneIndex\": scene 5 is not one of the game's scenes"),
        std::string::npos)
        << run.Log;
}

// Level numbers below 1 (a hand edit, an older build) start the first level; values of other types
// cost only themselves.
TEST(HostileFilesTest, StoredProgressOfAnyValueStartsAPlayableLevel) {
    const struct {
        const char* Preferences;
        int Level;
        const char* Expected;
    } cases[] = {
        {R"({"LevelNum": 0})", 1, ""},
        {R"({"LevelNum": -2147483647})", 1, ""},
        {R"({"LevelNum": 5, "PlayerName": "T", "IsSoundEnabled": true})", 5, "\"IsSoundEnabled\" (true)"},
        {R"({"LevelNum": 4.5, "PlayerName": "T"})", 1, "\"LevelNum\" (4.5)"},
    };
    for (const auto& c : cases) {
        RunResult run = RunOn(
            "progress", [](const fs::path&) {}, "--scene 2 --frames 3", c.Preferences);
        EXPECT_EQ(run.Status, 0) << c.Preferences << "\n" << run.Log;
        EXPECT_EQ(run.State.value("level", -1), c.Level) << c.Preferences << "\n" << run.Log;
        EXPECT_NE(run.Log.find(c.Expected), std::string::npos) << c.Preferences << "\n" << run.Log;
    }
}

// A number beyond a double (1e400) in any file the game reads is reported with its file and field
// like any other bad value, instead of aborting the game; the preferences then start afresh.
TEST(HostileFilesTest, AHugeNumberInAnySettingsFileIsReportedByFileAndField) {
    const struct {
        const char* File; // under the run's folder
        const char* Json;
        int Status;
        const char* Expected;
    } cases[] = {
        {"data/services.json", R"({"ExitFlushSeconds": 1e400})", 1,
         "services.json: field \"ExitFlushSeconds\": the number is outside the range of a double"},
        {"data/s3-credentials.json", R"({"AccessKey": "AK", "SecretKey": 1e999})", 1,
         "s3-credentials.json: field \"SecretKey\": the number is outside the range of a double"},
        {"assets/settings/audio.json", R"({"NextDragSoundInterval": 1e400})", 1,
         "audio.json: field \"NextDragSoundInterval\": the number is outside the range of a double"},
        {"assets/settings/presentation.json", R"({"BoardScale": -1e400})", 1,
         "presentation.json: field \"BoardScale\": the number is outside the range of a double"},
        {"assets/settings/levels.json",
         R"({"Levels": [{"TextureFilename": "level_01.jpg", "DataFilename": "level_01.txt",
                         "BackgroundColor": [0, 0, 1e400, 1]}]})",
         1,
         "levels.json: field \"Levels[0].BackgroundColor[2]\": the number is outside the range of a double"},
        {"data/preferences.json", R"({"PlayerName": "T", "LevelNum": 1e400})", 0,
         "is damaged: field \"LevelNum\": the number is outside the range of a double"},
    };
    for (const auto& c : cases) {
        RunResult run = RunOn(
            "huge-number", [&](const fs::path& a) { Write(a.parent_path() / c.File, c.Json); },
            "--scene 2 --frames 3");
        EXPECT_EQ(run.Status, c.Status) << c.File << "\n" << run.Log;
        EXPECT_NE(run.Log.find(c.Expected), std::string::npos) << c.File << "\n" << run.Log;
    }
}

// The credentials are read before anything starts: a damaged file stops the run with an error
// naming it, and neither the error nor anything else the run prints holds the secret.
TEST(HostileFilesTest, ADamagedCredentialsFileNeverShowsTheSecret) {
    const std::string secret = "wJalrXUtnFEMIK7MDENGbPxRfiCY";
    RunResult run = RunOn(
        "credentials",
        [&](const fs::path& a) {
            Write(a.parent_path() / "data/s3-credentials.json",
                  R"({"AccessKey": "AKIDEXAMPLE", "SecretKey": ")" + secret + "\n\"}");
        },
        "--scene 2 --frames 3");
    EXPECT_EQ(run.Status, 1) << run.Log;
    EXPECT_NE(run.Log.find("s3-credentials.json: line 1, column "), std::string::npos) << run.Log;
    EXPECT_EQ(run.Log.find(secret.substr(0, 8)), std::string::npos) << run.Log;
}

// An upload interval that no clock duration holds is refused as the file is read; the run ends
// at once with the file and field named instead of hanging at its exit.
TEST(HostileFilesTest, AnUploadIntervalBeyondASaneSpanIsRefused) {
    RunResult run = RunOn(
        "upload-interval",
        [](const fs::path& a) {
            Write(a.parent_path() / "data/services.json", R"({"UploadIntervalSeconds": 1e10})");
        },
        "--scene 2 --frames 3");
    EXPECT_EQ(run.Status, 1) << run.Log;
    EXPECT_NE(run.Log.find("services.json: field \"UploadIntervalSeconds\": must be "), std::string::npos)
        << run.Log;
}
