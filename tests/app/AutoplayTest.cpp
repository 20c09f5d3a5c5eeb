/*
 * Lets the real program play by itself, headless, and judges the run by three things: the exit
 * status, the log and the state it dumps at the end. Autoplay prepares a fresh data directory,
 * starts the process and gathers these in an AutoplayRun. The tests go from one level, through the
 * loader and the next-level button, to the whole shipped catalogue, which is then repeated under
 * different preferences. ExpectEveryFragmentHome recomputes from the dumped tiles where each
 * fragment has to lie.
 */
#include "support/TestDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct AutoplayRun {
    int Status = -1;
    std::string Log;
    // Null when no dump was written and a discarded value when it does not parse; neither is an
    // object, which is why tests check is_object() before they read from it.
    nlohmann::json State;
};

// Runs the real program headless with a fresh data dir, on the shipped assets unless others are given;
// the data dir starts with the preferences given, when there are any.
AutoplayRun Autoplay(const std::string& name, int levels, const std::string& more = "",
                     const std::string& preferences = "") {
    const fs::path dir = TestDirectory(name);
    // The stored level number lives in the data directory, so old data would carry progress into
    // this run; an old s.json could pass for the result of a run that wrote none.
    fs::remove_all(dir / "data");
    fs::remove(dir / "s.json");
    if (!preferences.empty()) {
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data/preferences.json") << preferences;
    }
    // The extra arguments come after the defaults, and the last repeat of a flag wins: "--fixed-dt
    // 0.05" in them replaces the 0.016. The 20000 frames then allow 1000 seconds of game time
    // instead of 320.
    const std::string command =
        Quoted(FRAGMORA_BINARY) + " --headless --fixed-dt 0.016 --level 1 --autoplay --levels " +
        std::to_string(levels) + " --frames 20000 --data-dir " + Quoted(dir / "data") + " --dump-state " +
        Quoted(dir / "s.json") + " " + more + " >" + Quoted(dir / "log.txt") + " 2>&1";
    AutoplayRun run;
    const int status = std::system(command.c_str());
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Log = ReadAll(dir / "log.txt");
    std::ifstream in(dir / "s.json");
    if (in)
        run.State = nlohmann::json::parse(in, nullptr, false);
    return run;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    // Goes on behind each match, so matches do not overlap: "aa" is found twice in "aaaa". The
    // part must not be empty, or the search would never advance.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Every fragment lies on the board with its pivot at the centre of its tiles' home cells.
void ExpectEveryFragmentHome(const nlohmann::json& state) {
    const int sizeX = state.at("boardSize").at(0), sizeY = state.at("boardSize").at(1);
    // Without this check a dump with no fragments would pass, as the loop would have nothing to
    // test.
    ASSERT_FALSE(state.at("fragments").empty());
    for (const auto& fragment : state.at("fragments")) {
        EXPECT_EQ(fragment.at("status"), "LayingOnBoard");
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int hash : fragment.at("tiles")) {
            // A tile's number is its column times 100 plus its row, and positions count from the
            // board's centre. On a 5 x 5 board 203 is column 2, row 3, which gives x = 2 - 2.5 +
            // 0.5 = 0 and y = 3 - 2.5 + 0.5 = 1.
            float x = static_cast<float>(hash / 100) - static_cast<float>(sizeX) * 0.5f + 0.5f;
            float y = static_cast<float>(hash % 100) - static_cast<float>(sizeY) * 0.5f + 0.5f;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
            maxY = std::max(maxY, y);
        }
        const auto& local = fragment.at("localPosition");
        // The pivot is the middle of the tiles' bounding box, not their average: tiles 203 and 303
        // on that board have x 0 and 1, so the fragment lies at 0.5.
        EXPECT_NEAR(local.at(0).get<float>(), (minX + maxX) / 2, 1e-3f) << fragment.dump();
        EXPECT_NEAR(local.at(1).get<float>(), (minY + maxY) / 2, 1e-3f) << fragment.dump();
    }
}

} // namespace

TEST(AutoplayTest, SolvesLevelOneAndStopsAfterItsEndAnimation) {
    AutoplayRun run = Autoplay("autoplay-one", 1);
    ASSERT_EQ(run.Status, 0) << run.Log;
    ASSERT_TRUE(run.State.is_object()) << run.Log;
    EXPECT_EQ(run.State.at("level"), 1);
    EXPECT_EQ(run.State.at("levelIsComplete"), true);
    // Progress is stored when the level is completed, so it already names level 2 although the run
    // ends in level 1.
    EXPECT_EQ(run.State.at("storedLevelNum"), 2);
    ExpectEveryFragmentHome(run.State);
}

// The run starts in the loader: the late loader wakes the audio manager, the main scene follows,
// and after the first level the end panel's next-level button is pressed like a finger would.
TEST(AutoplayTest, PassesTheLoaderAndMovesOnThroughTheNextLevelButton) {
    AutoplayRun run = Autoplay("autoplay-two", 2);
    ASSERT_EQ(run.Status, 0) << run.Log;
    ASSERT_TRUE(run.State.is_object()) << run.Log;
    EXPECT_EQ(run.State.at("level"), 2);
    EXPECT_EQ(run.State.at("levelIsComplete"), true);
    EXPECT_EQ(run.State.at("storedLevelNum"), 3);
    ExpectEveryFragmentHome(run.State);

    const size_t loader = run.Log.find("Scene 0 (Loader) is built");
    const size_t lateLoader = run.Log.find("Scene 1 (LateLoader) is built");
    const size_t main = run.Log.find("Scene 2 (Main) is built");
    ASSERT_NE(loader, std::string::npos) << run.Log;
    // A missing line gives npos, the largest value. Without the late loader the next comparison
    // fails; without the main scene the count of its builds does.
    EXPECT_LT(loader, lateLoader);
    EXPECT_LT(lateLoader, main);
    EXPECT_EQ(Count(run.Log, "Scene 2 (Main) is built"), 2) << "one build per level";
    // Pressed between the two levels but not after the second, where the run stops.
    EXPECT_EQ(Count(run.Log, "Autoplay: pressing the next-level button"), 1);
    // The audio manager played the sounds of the play: a placement on the board and a win a level.
    EXPECT_GE(Count(run.Log, "Audio: PlacedOnBoard clip"), 1);
    EXPECT_EQ(Count(run.Log, "Audio: GameWon pitch"), 2);
}

TEST(AutoplayTest, ALevelItCannotSolveFailsTheRun) {
    // The same directory that Autoplay uses below; it clears just the data and the old dump there,
    // so this copy of the assets is still in place when the program starts.
    const fs::path assets = TestDirectory("autoplay-unsolvable") / "assets";
    fs::remove_all(assets);
    fs::copy(fs::path(FRAGMORA_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    // A level file starts with its number of fragments, so this one is readable but offers nothing
    // to place.
    std::ofstream(assets / "levels/level_01.txt") << "0\n";
    AutoplayRun run = Autoplay("autoplay-unsolvable", 1, "--assets " + Quoted(assets));
    EXPECT_EQ(run.Status, 1) << run.Log;
    EXPECT_NE(run.Log.find("Autoplay: the level has no fragment"), std::string::npos) << run.Log;
    // The state is dumped even though the run fails.
    ASSERT_TRUE(run.State.is_object()) << run.Log;
    EXPECT_EQ(run.State.at("levelIsComplete"), false);
}

// The shipped catalogue from level 1 to its last level, every level made by the authoring command.
TEST(AutoplayTest, CompletesEveryShippedLevel) {
    std::ifstream in(fs::path(FRAGMORA_SOURCE_DIR) / "assets/settings/levels.json");
    // Taken from the catalogue, so levels added later are played too; the check below keeps a
    // shortened catalogue from passing unnoticed.
    const int count = static_cast<int>(nlohmann::json::parse(in).at("Levels").size());
    ASSERT_GE(count, 24);
    // Starts directly in the main scene, without the loaders.
    AutoplayRun run = Autoplay("autoplay-all", count, "--size 180x320 --fixed-dt 0.05 --scene 2");
    ASSERT_EQ(run.Status, 0) << run.Log;
    ASSERT_TRUE(run.State.is_object()) << run.Log;
    EXPECT_EQ(run.State.at("level"), count);
    EXPECT_EQ(run.State.at("levelIsComplete"), true);
    EXPECT_EQ(run.State.at("storedLevelNum"), 1) << "after the last level the game starts again";
    // With 24 levels the button is pressed 23 times, as the run ends on the last one.
    EXPECT_EQ(Count(run.Log, "Autoplay: pressing the next-level button"), count - 1);
}

struct SettingCase {
    // Part of the data directory's name and of the test's name, so it must be unique and made of
    // letters, digits or underscores.
    const char* Name;
    // The JSON text that Autoplay writes to preferences.json before the program starts.
    const char* Preferences;
};

class AutoplayWithSettingTest : public testing::TestWithParam<SettingCase> {};

// Each setting for the eyes and the hands changes how play looks, never whether a level can be won.
TEST_P(AutoplayWithSettingTest, CompletesEveryShippedLevel) {
    std::ifstream in(fs::path(FRAGMORA_SOURCE_DIR) / "assets/settings/levels.json");
    const int count = static_cast<int>(nlohmann::json::parse(in).at("Levels").size());
    // Each setting gets a directory of its own, so runs do not share preferences, logs or dumps.
    AutoplayRun run = Autoplay(std::string("autoplay-setting-") + GetParam().Name, count,
                               "--size 180x320 --fixed-dt 0.05 --scene 2", GetParam().Preferences);
    ASSERT_EQ(run.Status, 0) << run.Log;
    ASSERT_TRUE(run.State.is_object()) << run.Log;
    EXPECT_EQ(run.State.at("level"), count);
    EXPECT_EQ(run.State.at("levelIsComplete"), true);
    EXPECT_EQ(run.State.at("storedLevelNum"), 1);
    EXPECT_EQ(Count(run.Log, "Autoplay: pressing the next-level button"), count - 1);
}

// One case for each setting alone and one for all three together, where their effects could get in
// each other's way.
INSTANTIATE_TEST_SUITE_P(Settings, AutoplayWithSettingTest,
                         testing::Values(SettingCase{"ColourBlindPalette", R"({"ColourBlindPalette": 1})"},
                                         SettingCase{"LargerText", R"({"LargerText": 1})"},
                                         SettingCase{"ReducedMotion", R"({"ReducedMotion": 1})"},
                                         SettingCase{"All", R"({"ColourBlindPalette": 1, "LargerText": 1,
                                                               "ReducedMotion": 1})"}),
                         [](const auto& info) { return std::string(info.param.Name); });
