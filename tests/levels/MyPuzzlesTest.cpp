/*
 * Tests the store of the player's own puzzles: adding, listing, removing and mapping names to
 * files. A puzzle is a level text and a JPEG that share an id, and List returns those whose two
 * halves are both usable. The fixture points the engine's user directories at an emptied folder
 * before each test and clears the setting afterwards.
 */
#include "support/TestDirectory.h"

#include "engine/LogCapture.h"
#include "engine/UserDirectories.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/Texture2D.h"
#include "levels/MyPuzzles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Two fragments of a 2 x 1 board, beside it.
const std::string kLevel = "2\n0\n100\n-3|-1\n-3|-2\n";

// List checks the picture too, so it has to be a real JPEG and not arbitrary bytes.
std::vector<std::uint8_t> Jpeg() {
    engine::Texture2D picture(8, 8);
    return engine::JpegCodec::Encode(picture, 80);
}

void WriteFile(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

class MyPuzzlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = TestDirectory("my-puzzles");
        // Files left by an earlier run would shift the numbers that Add gives out, and the tests
        // expect to start at puzzle_001.
        fs::remove_all(m_Dir);
        engine::UserDirectories::Set(m_Dir, m_Dir);
    }
    void TearDown() override { engine::UserDirectories::Set("", ""); }

    std::string Add() {
        std::string error;
        auto id = MyPuzzles::Add(kLevel, Jpeg(), error);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded
        // here and an empty id goes back.
        EXPECT_TRUE(id) << error;
        return id.value_or("");
    }

    fs::path m_Dir;
};

TEST_F(MyPuzzlesTest, AddedPuzzlesAreListedInOrderAndDeleted) {
    EXPECT_TRUE(MyPuzzles::List(2, 1).empty());
    // Declarators in one declaration are initialised from left to right, so the first call gets
    // number 001.
    const std::string first = Add(), second = Add();
    EXPECT_EQ(first, "puzzle_001");
    EXPECT_EQ(second, "puzzle_002");
    auto listed = MyPuzzles::List(2, 1);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Id, first);
    EXPECT_EQ(listed[0].Fragments, 2);
    EXPECT_EQ(listed[1].LevelName(), "my-puzzles/puzzle_002.txt");
    EXPECT_EQ(MyPuzzles::FileOfName(listed[1].PictureName()), m_Dir / "puzzles" / "puzzle_002.jpg");

    std::string error;
    ASSERT_TRUE(MyPuzzles::Remove(first, error)) << error;
    listed = MyPuzzles::List(2, 1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Id, second);
    EXPECT_FALSE(fs::exists(m_Dir / "puzzles" / "puzzle_001.jpg"));
    // A number once given is not given again while a later one stands.
    EXPECT_EQ(Add(), "puzzle_003");
}

TEST_F(MyPuzzlesTest, ADamagedEntryIsSkippedWithAWarning) {
    struct Damage {
        const char* Name;
        void (*Apply)(const fs::path& level, const fs::path& picture);
    };
    // Each entry spoils one half of a puzzle and leaves the other intact. The hash 900 is column
    // 9, far off the 2 x 1 board passed to List.
    const Damage damages[] = {
        {"cut picture", [](const fs::path&, const fs::path& picture) { fs::resize_file(picture, 40); }},
        {"no picture", [](const fs::path&, const fs::path& picture) { fs::remove(picture); }},
        {"broken level",
         [](const fs::path& level, const fs::path&) { WriteFile(level, "2\n0\nnonsense\n"); }},
        {"cell off the board",
         [](const fs::path& level, const fs::path&) { WriteFile(level, "1\n0|900\n0|0\n"); }},
        {"empty level", [](const fs::path& level, const fs::path&) { WriteFile(level, ""); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        // Emptying the folder restarts the numbering, so each round has one whole and one damaged
        // puzzle and no leftovers.
        fs::remove_all(m_Dir);
        const std::string whole = Add(), damaged = Add();
        damage.Apply(m_Dir / "puzzles" / (damaged + ".txt"), m_Dir / "puzzles" / (damaged + ".jpg"));
        engine::LogCapture log;
        auto listed = MyPuzzles::List(2, 1);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].Id, whole);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "My puzzle \"" + damaged), 1);
    }
}

TEST_F(MyPuzzlesTest, OnlyTheFolderOwnNamesStandForItsFiles) {
    EXPECT_TRUE(MyPuzzles::FileOfName("my-puzzles/puzzle_007.txt"));
    // The folder prefix alone is not enough. The rest must be a puzzle name with a number and a
    // known ending, with no further path part, so "puzzle_.txt" and "puzzle_1/x.txt" are refused.
    for (const char* name : {"levels/level_01.txt", "my-puzzles/../prefs.json", "my-puzzles/puzzle_1/x.txt",
                             "my-puzzles/puzzle_.txt", "my-puzzles/puzzle_001.png", "my-puzzles/other.txt"})
        EXPECT_FALSE(MyPuzzles::FileOfName(name)) << name;
    std::string error;
    EXPECT_FALSE(MyPuzzles::Remove("../levels", error));
}

} // namespace
