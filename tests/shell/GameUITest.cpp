/*
 * Runs the main scene's UI and checks its panels, buttons, labels and rating reports as a player
 * would meet them. A typical test starts a level, completes it with one drag, presses buttons
 * found by name, and then reads what is shown, what is stored in Preferences and what analytics
 * wrote to the log. Changes that go through a scene reload show only after further frames, so the
 * number of frames between steps matters. The label and frame rate tests at the end need less: a
 * static function, or a bare scene object.
 */
#include "playground/PlayTest.h"

#include "app/MainSceneUI.h"
#include "core/FragmentController.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "levels/ProgressKeeper.h"
#include "playground/InputManager.h"
#include "playground/PlaygroundController.h"
#include "services/AnalyticsManager.h"
#include "services/DebugAnalyticsMicrosystem.h"
#include "shell/FPSCounter.h"
#include "shell/LevelLabelController.h"
#include "shell/UIManager.h"

#include <functional>
#include <string>
#include <vector>

using engine::SceneObject;

namespace {

// The single fragment lets CompleteLevel finish the level with one drag.
const char* kOneFragment = "1\n0|1|2|3|4|100|101|102|103|104|200|201|202|203|204|300|301|302|303|304|400|401|"
                           "402|403|404\n0|-8\n";

// The real main scene's UI, with an analytics manager that writes the rating reports to the log.
class GameUITest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Analytics has to exist before a level starts, or its rating would not reach the log.
        StartAnalytics();
    }
    // Kept apart from SetUp because a test that calls ResetEngine loses these objects and has to
    // create them again.
    static void StartAnalytics() {
        SceneObject* analytics = SceneObject::Create("Analytics");
        analytics->AddComponent<AnalyticsManager>();
        analytics->AddComponent<DebugAnalyticsMicrosystem>();
    }
    void CompleteLevel() {
        DragTileTo(0, CellCentre(0, 0));
        ASSERT_TRUE(Playground().LevelIsComplete());
    }
    UIManager& UI() const { return *UIManager::ActiveInstance(); }
    // The first object of the UI with that name, shown or hidden.
    SceneObject* Find(const std::string& name) const {
        std::vector<SceneObject*> found;
        Collect(UI().GetSceneObject(), name, found);
        return found.empty() ? nullptr : found.front();
    }
    // Adds matches in depth-first order, a parent before its children, so the front of the list is
    // the match Find returns. Hidden objects are included, which lets a test tell a hidden object
    // from a missing one.
    static void Collect(SceneObject& object, const std::string& name, std::vector<SceneObject*>& found) {
        if (object.Name() == name)
            found.push_back(&object);
        for (int i = 0; i < object.GetTransform().ChildCount(); ++i)
            Collect(object.GetTransform().GetChild(i).Owner(), name, found);
    }
    // Clicks a shown button of the UI as a finger would, through its listeners.
    void Click(const std::string& name) {
        SceneObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name;
        ASSERT_TRUE(object->ActiveInHierarchy()) << name << " is hidden";
        object->GetComponent<engine::Button>()->Click();
    }
    // ActiveInHierarchy also takes the parents into account, so a button inside a closed panel is
    // not shown. A name that is not found counts as not shown.
    bool Shown(const std::string& name) const {
        SceneObject* object = Find(name);
        return object && object->ActiveInHierarchy();
    }
    std::vector<std::string> Reports() const {
        std::vector<std::string> reports;
        // Finding the prefix at position 0 means that the line starts with it. The log is kept
        // across scene reloads, so reports from earlier levels of the same test are included.
        for (const auto& line : m_Log.Lines())
            if (line.Text.rfind("Analytics: ReportLevelRated(", 0) == 0)
                reports.push_back(line.Text);
        return reports;
    }
};

// The frame counter needs frames but no main scene, so it does without the GameUITest set-up.
class FPSCounterTest : public EngineTest {};

// Presses are UIManager methods called in order on the same scene; Report is the one line they
// must leave behind together.
struct RatingCase {
    const char* Name;
    std::vector<void (UIManager::*)()> Presses;
    const char* Report;
};

class RatingReportTest : public GameUITest, public ::testing::WithParamInterface<RatingCase> {};

} // namespace

TEST_P(RatingReportTest, ALevelReportsItsRatingOncePerScene) {
    StartLevel(kOneFragment);
    CompleteLevel();
    for (auto press : GetParam().Presses)
        (UI().*press)();
    // Comparing with a list of one line also fails on a second report, so a vote followed by the
    // next button must not report twice.
    EXPECT_EQ(Reports(), std::vector<std::string>{GetParam().Report});
    // Without a vote LevelRating is 0 and the first half is enough; after a vote the row itself
    // must be inactive.
    EXPECT_TRUE(UI().LevelRating == 0 || !Find("RatingRow")->ActiveSelf()) << "a vote hides the rating";
}

// The number after the file is the vote: 1 for a like, -1 for a dislike, 0 for leaving without a
// vote. Of two presses the first decides the report. The time is 0 because the levels are
// completed in well under a second.
INSTANTIATE_TEST_SUITE_P(
    Presses, RatingReportTest,
    ::testing::Values(RatingCase{"LikeThenNext",
                                 {&UIManager::LikeLevel, &UIManager::OnNextLevelClicked},
                                 "Analytics: ReportLevelRated(Unknown,levels/level_01.txt:1, time = 0)"},
                      RatingCase{"NextWithoutAVote",
                                 {&UIManager::OnNextLevelClicked},
                                 "Analytics: ReportLevelRated(Unknown,levels/level_01.txt:0, time = 0)"},
                      RatingCase{"DislikeTwice",
                                 {&UIManager::DislikeLevel, &UIManager::DislikeLevel},
                                 "Analytics: ReportLevelRated(Unknown,levels/level_01.txt:-1, time = 0)"},
                      RatingCase{"DislikeThenReset",
                                 {&UIManager::DislikeLevel, &UIManager::ResetProgress},
                                 "Analytics: ReportLevelRated(Unknown,levels/level_01.txt:-1, time = 0)"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GameUITest, TheReportCarriesTheWholeSecondsPlayed) {
    StartLevel(kOneFragment);
    Frames(32, 0.4f); // 12.8 s and the frames around them: under 13 s, over 12.5 s
    CompleteLevel();
    Frames(20, 0.4f); // the level's time stops at completion
    UI().OnNextLevelClicked();
    // The 12.8 seconds of play are cut to 12; rounding would give 13. The 20 frames after
    // completion last 8 seconds, so a clock still running would have reported at least 20.
    EXPECT_EQ(Reports(), std::vector<std::string>{
                             "Analytics: ReportLevelRated(Unknown,levels/level_01.txt:0, time = 12)"});
}

TEST_F(GameUITest, TheEndPanelsButtonsRateAndLeadToTheNextLevel) {
    StartLevel(kOneFragment);
    EXPECT_FALSE(Shown("EndLevelPanel"));
    CompleteLevel();
    EXPECT_TRUE(Shown("EndLevelPanel"));
    EXPECT_TRUE(Shown("RatingRow"));
    Click("LikeButton");
    EXPECT_EQ(UI().LevelRating, 1);
    EXPECT_FALSE(Shown("RatingRow"));
    EXPECT_TRUE(Shown("Thanks"));
    Click(MainSceneUI::kNextLevelButton);
    // Pressing the button only asks for the new level, so the checks below need this frame.
    Frames(1); // the reload happens at the end of this frame
    EXPECT_EQ(ProgressKeeper::Instance()->CurrentLevel(), 2);
    EXPECT_EQ(UI().LevelRating, 0);
    EXPECT_FALSE(UI().LevelAlreadyReported());
    EXPECT_FALSE(Shown("EndLevelPanel"));
    // The vote already sent the report, so the next button adds none. The new level has not been
    // reported yet, which is why LevelAlreadyReported is false again.
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(GameUITest, TheOptionsPanelSwitchesTheSoundAndBlocksTheBoardWhileOpen) {
    StartLevel(kOneFragment);
    EXPECT_FALSE(Shown("OptionsPanel"));
    Click("OptionsButton");
    Frames(1);
    EXPECT_TRUE(Shown("OptionsPanel"));
    EXPECT_TRUE(InputManager::ActiveInstance()->IsInputBlocked());
    EXPECT_TRUE(Shown("ButtonAudioOn"));
    EXPECT_FALSE(Shown("ButtonAudioOff"));
    Click("ButtonAudioOn");
    Frames(1);
    EXPECT_FALSE(AudioManager::Instance()->IsSoundEnabled());
    // The fallback is 1, so the check passes only if a 0 was really stored.
    EXPECT_EQ(engine::Preferences::GetInt("IsSoundEnabled", 1), 0);
    EXPECT_TRUE(Shown("ButtonAudioOff"));
    EXPECT_FALSE(Shown("ButtonAudioOn"));
    // The board ignores touches while the panel is open.
    DragTileTo(0, CellCentre(0, 0));
    // The drag is the same one that completes the level after the panel has closed, so only the
    // blocked input can have stopped it.
    EXPECT_FALSE(Playground().LevelIsComplete());
    Click("CloseButton");
    EXPECT_FALSE(Shown("OptionsPanel"));
    EXPECT_FALSE(InputManager::ActiveInstance()->IsInputBlocked());
    CompleteLevel();
}

TEST_F(GameUITest, DebugControlsAndTheFrameRateShowOnlyInDebugMode) {
    StartLevel(kOneFragment);
    EXPECT_FALSE(Shown("DebugRow"));
    EXPECT_FALSE(Shown("FpsLabel"));
    Playground().DebugMode = true;
    // The debug controls follow the flag on the next frame, not at the moment it is set.
    Frames(1);
    EXPECT_TRUE(Shown("DebugRow"));
    EXPECT_TRUE(Shown("FpsLabel"));
    Click("DebugNext");
    Frames(1);
    EXPECT_EQ(ProgressKeeper::Instance()->CurrentLevel(), 2);
}

TEST_F(GameUITest, DebugModeStaysOnAcrossTheDebugLevelStepsAndTheLabelShowsTheFile) {
    // Level 2 needs a playable file of its own, as the debug button goes there.
    WriteAsset("levels/level_02.txt", kOneFragment);
    StartLevel(kOneFragment);
    // The label is looked up at each call, so no pointer to it is held across a scene reload.
    const auto label = [this] { return Find("LevelLabel")->GetComponent<engine::Text>()->GetText(); };
    EXPECT_EQ(label(), "1");
    // A posted key is handled in the next frame, so each press is followed by Frames before the
    // label is read.
    engine::Input::Post(engine::InputEvent::KeyPress(engine::KeyCode::D));
    Frames(1);
    EXPECT_EQ(label(), "1\nLEVEL_01.TXT");
    Frames(1);
    Click("DebugNext");
    Frames(2); // the reload, then the new level's first frame
    EXPECT_EQ(ProgressKeeper::Instance()->CurrentLevel(), 2);
    EXPECT_TRUE(Playground().DebugMode);
    EXPECT_TRUE(Shown("DebugRow"));
    EXPECT_EQ(label(), "2\nLEVEL_02.TXT");
    Click("DebugPrevious");
    Frames(2);
    EXPECT_TRUE(Playground().DebugMode);
    EXPECT_EQ(label(), "1\nLEVEL_01.TXT");
    // Switched off, it stays off across a reload.
    engine::Input::Post(engine::InputEvent::KeyPress(engine::KeyCode::D));
    Frames(1);
    EXPECT_EQ(label(), "1");
    // A restart reloads the scene just as a level step does, so it shows that the switched-off
    // state is carried over too.
    ProgressKeeper::Instance()->RestartSameLevel();
    Frames(2);
    EXPECT_FALSE(Playground().DebugMode);
    EXPECT_EQ(label(), "1");
}

TEST_F(GameUITest, ALevelThatCannotBeLoadedSaysSoAndItsButtonGoesOnToTheNextLevel) {
    struct Case {
        const char* Name;
        const char* LevelFile; // null: no file
        bool Picture;
    };
    const Case cases[] = {
        {"a level file of garbage", "garbage\n", true},
        {"no level file", nullptr, true},
        {"no picture", kOneFragment, false},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh engine, and the analytics objects made in SetUp have to be
        // created again after it.
        ResetEngine();
        StartAnalytics();
        // The assets directory is shared by the cases, so files left by the one before are removed
        // or overwritten.
        std::filesystem::remove(m_Assets / "levels/level_01.txt");
        if (c.LevelFile)
            WriteAsset("levels/level_01.txt", c.LevelFile);
        if (c.Picture)
            WritePicture("levels/level_01.jpg");
        else
            std::filesystem::remove(m_Assets / "levels/level_01.jpg");
        // Skipping in the case before has stored level 2, so the number is set back to 1.
        engine::Preferences::SetInt("LevelNum", 1);
        engine::Preferences::SetString("PlayerName", "Ada");
        StartMainScene();
        Frames(1);
        ASSERT_TRUE(Shown("LevelLoadFailedPanel")) << c.Name;
        EXPECT_EQ(Find("Message")->GetComponent<engine::Text>()->GetText(), "This level could not be loaded");
        EXPECT_TRUE(InputManager::ActiveInstance()->IsInputBlocked()) << c.Name;
        Click(MainSceneUI::kSkipLevelButton);
        // Checked before any frame runs: the click itself stores the new number, and the reload
        // follows.
        EXPECT_EQ(engine::Preferences::GetInt("LevelNum", 0), 2) << c.Name;
        Frames(2);
        EXPECT_EQ(ProgressKeeper::Instance()->CurrentLevel(), 2) << c.Name;
        // Skipping a level must not act like a reset of the progress, so the player's name has to
        // survive it.
        EXPECT_EQ(engine::Preferences::GetString("PlayerName", ""), "Ada") << c.Name;
        EXPECT_TRUE(Reports().empty()) << c.Name << ": no level was played to rate";
    }
}

TEST_F(GameUITest, ALevelThatLoadsShowsNoFailureNotice) {
    StartLevel(kOneFragment);
    Frames(1);
    EXPECT_FALSE(Shown("LevelLoadFailedPanel"));
    EXPECT_FALSE(InputManager::ActiveInstance()->IsInputBlocked());
}

// The function takes out "levels/" wherever it occurs, in either case, and puts the rest in upper
// case; other folders stay. In "LEVLEVELS/ELS/x.txt" it removes the part after the first LEV, and
// the joined rest reads LEVELS/X.TXT without being searched again.
TEST(LevelLabelTest, TheDebugLineIsTheFileInUpperCaseWithoutItsFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"Levels/level_03.txt", "LEVEL_03.TXT"},
        {"levels/levels/a.txt", "A.TXT"},
        {"LEVLEVELS/ELS/x.txt", "LEVELS/X.TXT"}, // one pass: what the removal joins stays
        {"other/b.txt", "OTHER/B.TXT"},
    };
    for (auto [file, shown] : cases)
        EXPECT_EQ(LevelLabelController::DebugFileName(file), shown) << file;
}

// Leading zeros are dropped, but at least one digit stays: 007 gives 7 and 000 gives 0. An id that
// does not end in a number is shown whole.
TEST(LevelLabelTest, AnOwnPuzzleShowsTheNumberThatEndsItsId) {
    const std::pair<const char*, const char*> cases[] = {
        {"puzzle_007", "7"}, {"puzzle_120", "120"}, {"puzzle_000", "0"}, {"holiday", "holiday"}};
    for (auto [id, shown] : cases)
        EXPECT_EQ(LevelLabelController::OwnPuzzleNumber(id), shown) << id;
}

TEST_F(GameUITest, TheLevelLabelShowsTheNumberAndInDebugModeTheFile) {
    for (bool debug : {false, true}) {
        // The mode is set in the assets before the scene starts, so the label is right from the
        // start and no key press is needed.
        m_GameAssets.MainScene.DebugMode = debug;
        StartLevel(kOneFragment);
        const auto* label = Find("LevelLabel")->GetComponent<engine::Text>();
        EXPECT_EQ(label->GetText(), debug ? "1\nLEVEL_01.TXT" : "1");
    }
}

TEST_F(GameUITest, TheFinalUIReplacesTheNormalOneOnTheLastLevelOnly) {
    // Level 1 is completed in both rounds. Of three levels it is not the last, so the normal UI
    // stays; in a catalogue of one it is, and the final UI takes over.
    for (int levels : {3, 1}) {
        // A fresh run: the surviving progress keeper holds the catalogue it started with.
        ResetEngine();
        StartAnalytics();
        UseCatalogue(levels);
        StartLevel(kOneFragment);
        EXPECT_TRUE(Find("NormalUI")->ActiveSelf());
        EXPECT_FALSE(Find("FinalUI")->ActiveSelf());
        CompleteLevel();
        // The two UIs are compared a frame after completion, which gives the change time to
        // happen.
        Frames(1);
        const bool last = levels == 1;
        EXPECT_EQ(Find("NormalUI")->ActiveSelf(), !last) << levels << " levels";
        EXPECT_EQ(Find("FinalUI")->ActiveSelf(), last) << levels << " levels";
    }
}

TEST_F(GameUITest, OutsideLevelTestingAPlayerWithoutANameIsUnknown) {
    StartLevel(kOneFragment);
    EXPECT_EQ(ProgressKeeper::Instance()->PlayerName(), "Unknown");
    EXPECT_EQ(engine::Preferences::GetString("PlayerName", ""), "Unknown");
    EXPECT_FALSE(Shown("PlayerNamePanel"));
    EXPECT_FALSE(InputManager::ActiveInstance()->IsInputBlocked());
}

TEST_F(GameUITest, InLevelTestingThePlayerNamePanelHoldsTheBoardUntilANameIsEntered) {
    // The mode has to be set before StartLevel, because the panel is expected as soon as the scene
    // is up.
    m_GameAssets.MainScene.LevelTestingMode = true;
    StartLevel(kOneFragment);
    ASSERT_TRUE(Shown("PlayerNamePanel"));
    DragTileTo(0, CellCentre(0, 0));
    EXPECT_EQ(FragmentOf(0)->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard) << "touches do nothing";
    Click("StartButton");
    Frames(1);
    EXPECT_TRUE(Shown("PlayerNamePanel")) << "an empty name is not taken";
    EXPECT_TRUE(InputManager::ActiveInstance()->IsInputBlocked());

    // The text is put straight into the field, without key events; the start button reads it from
    // there.
    Find("PlayerNameField")->GetComponent<engine::InputField>()->SetText("Ada");
    Click("StartButton");
    // The name is stored by the click itself, while the panel goes only with the restart in the
    // next frame.
    EXPECT_EQ(engine::Preferences::GetString("PlayerName", ""), "Ada");
    Frames(1); // the level restarts with the name stored
    EXPECT_EQ(ProgressKeeper::Instance()->PlayerName(), "Ada");
    EXPECT_FALSE(Shown("PlayerNamePanel"));
    EXPECT_FALSE(InputManager::ActiveInstance()->IsInputBlocked());
    Frames(1); // the new playground lays its level out
    CompleteLevel();
}

TEST_F(FPSCounterTest, TheLabelCountsTheFramesOfTheLastSecond) {
    auto* object = SceneObject::Create("Fps");
    auto* text = object->AddComponent<engine::Text>();
    object->AddComponent<FPSCounter>();
    std::vector<std::string> shown;
    // Steps of 0.125 s are exact in binary, so the times add up without rounding. Entry 7 is taken
    // at 1.0 s, when the label is still empty, and entry 8 at 1.125 s. The frames at 0.125 s up to
    // 1.125 s, both ends included, make 9.
    for (int i = 0; i < 18; ++i) {
        Frames(1, 0.125f);
        shown.push_back(text->GetText());
    }
    // The first update comes after 1 s: at 1.125 s the frames from 0.125 s on are counted.
    EXPECT_EQ(shown[7], "");
    EXPECT_EQ(shown[8], "FPS: 9");
    EXPECT_EQ(shown[16], "FPS: 9");
    // Two seconds at 60 frames a second push the slower frames out of the window. A sixtieth of a
    // second is not exact in binary, so the frame at the far edge may or may not be counted, and
    // both 60 and 61 are right.
    Frames(120, 1.0f / 60);
    EXPECT_TRUE(text->GetText() == "FPS: 60" || text->GetText() == "FPS: 61") << text->GetText();
}
