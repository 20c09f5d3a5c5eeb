/*
 * Runs the built program headless on photos and checks that each becomes a saved, solved puzzle,
 * or is refused. The evidence is the exit status, the log, the JSON state the program dumps and
 * the files left in its data directory. A test clears its own data directory, writes its input
 * files, then hands the arguments to Play. Tests that read the state assert a zero status first,
 * because a run that dumped nothing leaves the state null and at() on null throws.
 */
#include "support/ProgramRun.h"
#include "support/TestDirectory.h"
#include "support/TestPhotos.h"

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
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program is started on the file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Status starts at -1 so that a run that never happened cannot pass for success. State stays null
// when the program wrote no dump.
struct PlayedRun {
    int Status = -1;
    std::string Log;
    nlohmann::json State;
};

// Runs the program once in dir and gathers what it left. The data directory is not cleared here:
// callers do that, and repeated calls with one dir go on from the same saved data.
PlayedRun Play(const fs::path& dir, const std::string& arguments) {
    PlayedRun run;
    const fs::path state = dir / "state.json";
    // A dump left by an earlier run would otherwise be read as the result of this one if the
    // program fails before writing.
    fs::remove(state);
    run.Status = RunProgram("--headless --size 180x320 --data-dir " + Quoted(dir / "data") +
                                " --dump-state " + Quoted(state) + " " + arguments,
                            dir / "log.txt");
    run.Log = ReadAll(dir / "log.txt");
    if (fs::exists(state))
        run.State = nlohmann::json::parse(ReadAll(state));
    return run;
}

// The parameter is the difficulty, counted from 1.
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
    // An assertion rather than an expectation: the next line indexes a const array, which is
    // undefined behaviour when the element is not there.
    ASSERT_EQ(state.at("myPuzzles").size(), 1u) << state.dump();
    const int fragments = state.at("myPuzzles")[0].at("fragments");
    // The least number of fragments for each difficulty, with up to two more accepted. Difficulty
    // 3 reads index 2, so 9 to 11 fragments pass.
    const int expected[] = {4, 6, 9, 11};
    EXPECT_GE(fragments, expected[difficulty - 1]);
    EXPECT_LE(fragments, expected[difficulty - 1] + 2);
    EXPECT_EQ(state.at("fragments").size(), static_cast<size_t>(fragments));

    // The photo was 1200 by 800, yet the picture kept with the puzzle must be a square of 1024.
    const std::string picture = ReadAll(dir / "data" / "puzzles" / "puzzle_001.jpg");
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(engine::JpegCodec::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size()), width, height,
        pixels));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 1024);
}

// A further difficulty here also needs an entry in the test's expected array, which is indexed by
// difficulty less one.
INSTANTIATE_TEST_SUITE_P(EveryDifficulty, PhotoPuzzleRun, ::testing::Values(1, 2, 3, 4));

// Name is the photo's file name and, up to the dot, the name of the test case. Make is a plain
// function pointer, so only lambdas without captures fit. Grey selects the comparison by
// luminance.
struct PhotoKind {
    const char* Name;
    std::vector<std::uint8_t> (*Make)();
    bool Grey;
};

class PhotoKindRun : public ::testing::TestWithParam<PhotoKind> {};

// Photos as cameras, phones and editors write them become puzzles whose picture is the framed square,
// the right way up and in its colours.
TEST_P(PhotoKindRun, EveryKindOfPhotoBecomesAPuzzle) {
    const PhotoKind& kind = GetParam();
    const fs::path dir = TestDirectory(std::string("photo-kind-") + kind.Name);
    fs::remove_all(dir / "data");
    // The picture is made only when its case runs, so registering the cases does not build the
    // large photos.
    test_photos::Write(dir / kind.Name, kind.Make());
    const PlayedRun run =
        Play(dir, "--picture " + Quoted(dir / kind.Name) + " --difficulty 1 --autoplay --levels 1 --seed 7");
    ASSERT_EQ(run.Status, 0) << run.Log;
    EXPECT_TRUE(run.State.at("levelIsComplete"));
    ASSERT_EQ(run.State.at("myPuzzles").size(), 1u);
    engine::Texture2D saved(1, 1);
    const std::string bytes = ReadAll(dir / "data" / "puzzles" / "puzzle_001.jpg");
    ASSERT_TRUE(
        saved.LoadImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    ASSERT_EQ(saved.Width(), 1024);
    // Bottom row first: the top left is red, the top right green, the bottom left blue, the bottom
    // right white (grey photos: their luminance).
    const struct {
        int X, Y;
        engine::Color Expected;
    } corners[] = {
        {40, 984, {1, 0, 0, 1}}, {984, 984, {0, 1, 0, 1}}, {40, 40, {0, 0, 1, 1}}, {984, 40, {1, 1, 1, 1}}};
    for (const auto& corner : corners) {
        const engine::Color c = saved.GetPixel(corner.X, corner.Y);
        engine::Color expected = corner.Expected;
        if (kind.Grey) {
            // The weights add up to 256, so white stays 1, while red becomes 77/256, about 0.30,
            // and green 150/256, about 0.59.
            const float y = (expected.r * 77 + expected.g * 150 + expected.b * 29) / 256;
            expected = {y, y, y, 1};
        }
        // The wide tolerance leaves room for lossy compression and colour conversion, while a full
        // channel in the wrong corner is still off by about 1.
        EXPECT_NEAR(c.r, expected.r, 0.2f) << corner.X << "," << corner.Y;
        EXPECT_NEAR(c.g, expected.g, 0.2f) << corner.X << "," << corner.Y;
        EXPECT_NEAR(c.b, expected.b, 0.2f) << corner.X << "," << corner.Y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Photos, PhotoKindRun,
    ::testing::Values(PhotoKind{"camera.jpg", [] { return test_photos::Jpeg(6000, 4000); }, false},
                      PhotoKind{"screen.png", [] { return test_photos::Png(1600, 1200); }, false},
                      PhotoKind{"phone.webp", [] { return test_photos::Webp(1500, 1500); }, false},
                      PhotoKind{"grey.jpg", [] { return test_photos::Jpeg(1200, 900, TJPF_GRAY); }, true},
                      PhotoKind{"print.jpg", [] { return test_photos::Jpeg(1200, 900, TJPF_CMYK); }, false}),
    [](const auto& info) {
        // Test names may not hold a dot, so "camera.jpg" becomes "camera". The part before the dot
        // must therefore differ between cases.
        std::string name = info.param.Name;
        return name.substr(0, name.find('.'));
    });

// The own puzzle takes the first of the two levels played and campaign level 2 the second. So the
// run ends with no own puzzle, level 2 as the last one played and 3 stored as the next.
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
    // Read as a level file, this announces three fragments but lists only one, with cells 0 and 1.
    std::ofstream(dir / "data" / "puzzles" / "puzzle_001.txt") << "3\n0|1\n";
    std::ofstream(dir / "data" / "puzzles" / "puzzle_001.jpg") << "not a picture";
    WritePhoto(dir / "photo.jpg", 800, 800);
    const PlayedRun run =
        Play(dir, "--picture " + Quoted(dir / "photo.jpg") + " --autoplay --levels 1 --seed 9");
    ASSERT_EQ(run.Status, 0) << run.Log;
    EXPECT_NE(run.Log.find("My puzzle \"puzzle_001.txt\" is damaged and is skipped"), std::string::npos)
        << run.Log;
    ASSERT_EQ(run.State.at("myPuzzles").size(), 1u);
    // The damaged entry is left out of the list but its number stays taken, so the new puzzle does
    // not overwrite its files.
    EXPECT_EQ(run.State.at("myPuzzles")[0].at("id"), "puzzle_002");
    EXPECT_EQ(run.State.at("ownPuzzle"), "puzzle_002");
}

TEST(PhotoPuzzleRunTest, APhotoThatCannotBeReadIsRefusedByNameAndNothingIsSaved) {
    const fs::path dir = TestDirectory("photo-puzzle-refused");
    fs::remove_all(dir / "data");
    std::ofstream(dir / "notes.jpg") << "these are words, not a picture";
    WritePhoto(dir / "cut.jpg", 800, 600);
    // The first 300 bytes keep the start of a real JPEG, so this file fails for its missing data,
    // unlike the one that holds only words. The third name, missing.jpg, is never written.
    fs::resize_file(dir / "cut.jpg", 300);
    for (const char* name : {"notes.jpg", "cut.jpg", "missing.jpg"}) {
        SCOPED_TRACE(name);
        const PlayedRun run = Play(dir, "--picture " + Quoted(dir / name) + " --autoplay --levels 1");
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Log.find("fragmora: "), std::string::npos) << run.Log;
        EXPECT_NE(run.Log.find("\"" + std::string(name) + "\""), std::string::npos) << run.Log;
        // The three runs share one data directory, so this also shows that no earlier refusal left
        // a puzzle behind.
        EXPECT_FALSE(fs::exists(dir / "data" / "puzzles" / "puzzle_001.txt"));
    }
}

} // namespace
