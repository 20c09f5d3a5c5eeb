#include "support/ProgramRun.h"
#include "support/TestDirectory.h"

#include "engine/render/JpegCodec.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A photo-like picture: colours that change across it, wider than high.
void WritePhoto(const fs::path& file, int width, int height) {
    engine::Texture2D picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y,
                             {static_cast<float>(x) / static_cast<float>(width), 0.5f,
                              static_cast<float>(y) / static_cast<float>(height), 1});
    auto bytes = engine::JpegCodec::Encode(picture, 85);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct PlayedRun {
    int Status = -1;
    std::string Log;
    nlohmann::json State;
};

PlayedRun Play(const fs::path& dir, const std::string& arguments) {
    PlayedRun run;
    const fs::path state = dir / "state.json";
    fs::remove(state);
    run.Status = RunProgram("--headless --size 180x320 --data-dir " + Quoted(dir / "data") +
                                " --dump-state " + Quoted(state) + " " + arguments,
                            dir / "log.txt");
    run.Log = ReadAll(dir / "log.txt");
    if (fs::exists(state))
        run.State = nlohmann::json::parse(ReadAll(state));
    return run;
}

class PhotoPuzzleRun : public ::testing::TestWithParam<int> {};

// Every difficulty the player is offered is cut, packed, saved and solved.
TEST_P(PhotoPuzzleRun, APhotoBecomesAPuzzleThatIsSolvedAndKept) {
    const int difficulty = GetParam();
    const fs::path dir = TestDirectory("photo-puzzle-" + std::to_string(difficulty));
    fs::remove_all(dir / "data");
    WritePhoto(dir / "photo.jpg", 1200, 800);
    const PlayedRun run =
        Play(dir, "--picture " + Quoted(dir / "photo.jpg") + " --difficulty " + std::to_string(difficulty) +
                      " --level 3 --autoplay --levels 1 --seed " + std::to_string(40 + difficulty));
    ASSERT_EQ(run.Status, 0) << run.Log;
    const nlohmann::json& state = run.State;
    EXPECT_TRUE(state.at("levelIsComplete"));
    EXPECT_EQ(state.at("ownPuzzle"), "puzzle_001");
    EXPECT_EQ(state.at("levelFile"), "my-puzzles/puzzle_001.txt");
    // The campaign's level stays where it was.
    EXPECT_EQ(state.at("storedLevelNum"), 3);
    ASSERT_EQ(state.at("myPuzzles").size(), 1u) << state.dump();
    const int fragments = state.at("myPuzzles")[0].at("fragments");
    const int expected[] = {4, 6, 9, 11};
    EXPECT_GE(fragments, expected[difficulty - 1]);
    EXPECT_LE(fragments, expected[difficulty - 1] + 2);
    EXPECT_EQ(state.at("fragments").size(), static_cast<size_t>(fragments));

    const std::string picture = ReadAll(dir / "data" / "puzzles" / "puzzle_001.jpg");
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(engine::JpegCodec::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size()), width, height,
        pixels));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 1024);
}

INSTANTIATE_TEST_SUITE_P(EveryDifficulty, PhotoPuzzleRun, ::testing::Values(1, 2, 3, 4));

TEST(PhotoPuzzleRunTest, AfterTheOwnPuzzleTheCampaignGoesOnWhereItWas) {
    const fs::path dir = TestDirectory("photo-puzzle-next");
    fs::remove_all(dir / "data");
    WritePhoto(dir / "photo.jpg", 640, 900);
    const PlayedRun run =
        Play(dir, "--picture " + Quoted(dir / "photo.jpg") + " --level 2 --autoplay --levels 2 --seed 5");
    ASSERT_EQ(run.Status, 0) << run.Log;
    EXPECT_EQ(run.State.at("ownPuzzle"), nullptr);
    EXPECT_EQ(run.State.at("level"), 2);
    EXPECT_EQ(run.State.at("storedLevelNum"), 3);
    EXPECT_EQ(run.State.at("myPuzzles").size(), 1u);
}

TEST(PhotoPuzzleRunTest, ADamagedEntryIsSkippedAndTheNewPuzzleTakesTheNextNumber) {
    const fs::path dir = TestDirectory("photo-puzzle-damaged");
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data" / "puzzles");
    std::ofstream(dir / "data" / "puzzles" / "puzzle_001.txt") << "3\n0|1\n";
    std::ofstream(dir / "data" / "puzzles" / "puzzle_001.jpg") << "not a picture";
    WritePhoto(dir / "photo.jpg", 800, 800);
    const PlayedRun run =
        Play(dir, "--picture " + Quoted(dir / "photo.jpg") + " --autoplay --levels 1 --seed 9");
    ASSERT_EQ(run.Status, 0) << run.Log;
    EXPECT_NE(run.Log.find("My puzzle \"puzzle_001.txt\" is damaged and is skipped"), std::string::npos)
        << run.Log;
    ASSERT_EQ(run.State.at("myPuzzles").size(), 1u);
    EXPECT_EQ(run.State.at("myPuzzles")[0].at("id"), "puzzle_002");
    EXPECT_EQ(run.State.at("ownPuzzle"), "puzzle_002");
}

TEST(PhotoPuzzleRunTest, APhotoThatCannotBeReadIsRefusedByNameAndNothingIsSaved) {
    const fs::path dir = TestDirectory("photo-puzzle-refused");
    fs::remove_all(dir / "data");
    std::ofstream(dir / "notes.jpg") << "these are words, not a picture";
    WritePhoto(dir / "cut.jpg", 800, 600);
    fs::resize_file(dir / "cut.jpg", 300);
    for (const char* name : {"notes.jpg", "cut.jpg", "missing.jpg"}) {
        SCOPED_TRACE(name);
        const PlayedRun run = Play(dir, "--picture " + Quoted(dir / name) + " --autoplay --levels 1");
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Log.find("fragmora: "), std::string::npos) << run.Log;
        EXPECT_NE(run.Log.find("\"" + std::string(name) + "\""), std::string::npos) << run.Log;
        EXPECT_FALSE(fs::exists(dir / "data" / "puzzles" / "puzzle_001.txt"));
    }
}

} // namespace
