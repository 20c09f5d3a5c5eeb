/*
 * Exercises the stored accessibility choices by writing them, reading the preferences back from
 * disk and asking the options again. The fixture gives each test an empty directory of its own and
 * holds the only path both the store and hand-written files use. Tests either set options and
 * restart, or put raw JSON in place of the store to see what a damaged or missing entry does.
 * Reduced motion has a second source, the system's preference, which the parameterised test
 * simulates.
 */
#include "support/EngineTest.h"
#include "support/TestDirectory.h"

#include "core/AccessibilityOptions.h"
#include "engine/LogCapture.h"
#include "engine/Preferences.h"
#include "engine/platform/MotionPreference.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

class AccessibilityOptionsTest : public EngineTest {
protected:
    // The directory is emptied before the store opens, so entries left by an earlier run can't
    // pass for defaults.
    void SetUp() override {
        EngineTest::SetUp();
        m_Dir = TestDirectory("accessibility-options");
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        engine::Preferences::Open(m_Dir);
    }
    // Reads the store back from its file, as the next run of the game does.
    void Restart() {
        // Entries in memory go first, so a value seen afterwards must have come from the file.
        // WriteStore relies on the file outliving this call.
        engine::Preferences::DeleteAll();
        engine::Preferences::Open(m_Dir);
    }
    void WriteStore(const std::string& json) {
        // The unnamed stream is closed at the end of this statement, so the text is complete on
        // disk before Restart reads it.
        std::ofstream(m_Dir / "preferences.json") << json;
        Restart();
    }
    std::filesystem::path m_Dir;
};

} // namespace

TEST_F(AccessibilityOptionsTest, NothingStoredIsTheGameAsDesigned) {
    EXPECT_FALSE(AccessibilityOptions::ColourBlindPalette());
    EXPECT_FALSE(AccessibilityOptions::LargerText());
    EXPECT_FALSE(AccessibilityOptions::ReducedMotion());
    EXPECT_EQ(AccessibilityOptions::TextScale(), 1);
    // Addresses are compared, so the very palette object must be returned, not one with equal
    // colours.
    EXPECT_EQ(&AccessibilityOptions::CurrentPalette(), &AccessibilityOptions::StandardPalette());
}

TEST_F(AccessibilityOptionsTest, EachSettingOutlivesARestart) {
    AccessibilityOptions::SetColourBlindPalette(true);
    AccessibilityOptions::SetLargerText(true);
    AccessibilityOptions::SetReducedMotion(true);
    Restart();
    EXPECT_TRUE(AccessibilityOptions::ColourBlindPalette());
    EXPECT_TRUE(AccessibilityOptions::LargerText());
    EXPECT_TRUE(AccessibilityOptions::ReducedMotion());
    EXPECT_EQ(AccessibilityOptions::TextScale(), AccessibilityOptions::kLargerTextScale);
    EXPECT_EQ(&AccessibilityOptions::CurrentPalette(), &AccessibilityOptions::ColourBlindSafePalette());

    // Switching one option back off must be stored too, and must leave the other entries alone.
    AccessibilityOptions::SetLargerText(false);
    Restart();
    EXPECT_FALSE(AccessibilityOptions::LargerText());
    EXPECT_TRUE(AccessibilityOptions::ColourBlindPalette());
}

struct MotionCase {
    const char* Name;
    const char* Stored; // the entry's JSON value, none for no entry
    bool System;
    bool Reduced;
};

class ReducedMotionChoiceTest : public AccessibilityOptionsTest,
                                public testing::WithParamInterface<MotionCase> {};

// The player's 0 or 1 wins over the system; anything else stored counts as no choice at all.
TEST_P(ReducedMotionChoiceTest, FollowsThePlayerElseTheSystem) {
    const MotionCase& c = GetParam();
    engine::LogCapture log;
    // Stored is pasted in unquoted: 1 gives {"ReducedMotion": 1}, so a text value has to bring its
    // own quotes.
    WriteStore(c.Stored ? std::string("{\"ReducedMotion\": ") + c.Stored + "}" : "{}");
    engine::MotionPreference::Simulate(c.System);
    EXPECT_EQ(AccessibilityOptions::ReducedMotion(), c.Reduced);
}

// Both valid choices are paired with the opposite system setting, so the result can't have come
// from the system. The fraction runs with the system off, where taking 0.5 for a yes would show.
// Names become test names, so they need to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Choices, ReducedMotionChoiceTest,
                         testing::Values(MotionCase{"NoneSystemOff", nullptr, false, false},
                                         MotionCase{"NoneSystemOn", nullptr, true, true},
                                         MotionCase{"ChosenOnSystemOff", "1", false, true},
                                         MotionCase{"ChosenOffSystemOn", "0", true, false},
                                         MotionCase{"NumberOutOfRangeFollowsTheSystem", "7", true, true},
                                         MotionCase{"TextFollowsTheSystem", "\"yes\"", true, true},
                                         MotionCase{"FractionFollowsTheSystem", "0.5", false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A damaged entry falls back to the setting's default; the other entries are kept.
TEST_F(AccessibilityOptionsTest, ADamagedValueFallsBackToOff) {
    engine::LogCapture log;
    // Three kinds of damage, text, a number out of range and an array, sit beside one sound entry
    // that must survive them.
    WriteStore(R"({"ColourBlindPalette": "on", "LargerText": 2, "ReducedMotion": [1], "LevelNum": 4})");
    EXPECT_FALSE(AccessibilityOptions::ColourBlindPalette());
    EXPECT_FALSE(AccessibilityOptions::LargerText());
    EXPECT_FALSE(AccessibilityOptions::ReducedMotion());
    EXPECT_EQ(engine::Preferences::GetInt("LevelNum"), 4);
    AccessibilityOptions::SetLargerText(true);
    Restart();
    EXPECT_TRUE(AccessibilityOptions::LargerText()) << "a new choice replaces the damaged one";
}
