/*
 * Checks how a level ends: when it counts as complete, in which order the sound, the panel and the
 * saved level number follow, and how the end animation runs over time. Most tests use a level with
 * a single fragment that holds the whole board, so one drag completes it. The animation is sampled
 * by running one frame of a chosen length after completion and reading the outline, the visible
 * objects and the scale.
 */
#include "playground/PlayTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Camera.h"
#include "engine/Preferences.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "playground/PlaygroundController.h"
#include "presentation/BottomController.h"
#include "shell/UIManager.h"

#include <functional>

using engine::InputEvent;
using engine::Vector3;

namespace {

const char* kOneFragment = "1\n0|1|2|3|4|100|101|102|103|104|200|201|202|203|204|300|301|302|303|304|400|401|"
                           "402|403|404\n0|-8\n";
// Five columns; columns 0 and 1 have the same shape.
const char* kFiveColumns = "5\n0|1|2|3|4\n100|101|102|103|104\n200|201|202|203|204\n300|301|302|303|304\n"
                           "400|401|402|403|404\n-4|-8\n-2|-8\n0|-8\n2|-8\n4|-8\n";

// Calls a function when its object is shown.
class ShowProbe : public engine::Behaviour<ShowProbe> {
public:
    std::function<void()> Shown;

protected:
    void OnEnable() override {
        // The component can be enabled before a function is set, and calling an empty
        // std::function throws.
        if (Shown)
            Shown();
    }
};

class LevelCompletionTest : public PlayTest {
protected:
    void Complete() {
        StartLevel(kOneFragment);
        DragTileTo(0, CellCentre(0, 0));
        ASSERT_TRUE(Playground().LevelIsComplete());
    }
    engine::Vector4 Outline() {
        return Tile(0)->GetSceneObject().GetComponent<engine::MeshRenderer>()->GetMaterial().GetVector(
            "_OutlineWidth");
    }
};

} // namespace

TEST_F(LevelCompletionTest, EaseInOutCubic) {
    // The first half follows 4x³, so 0.25 gives 0.0625. The second half mirrors it: 0.75 gives 1 -
    // 0.0625 = 0.9375.
    const std::pair<float, float> cases[] = {
        {0, 0}, {0.25f, 0.0625f}, {0.5f, 0.5f}, {0.75f, 0.9375f}, {1, 1}};
    for (auto [x, y] : cases)
        EXPECT_FLOAT_EQ(PlaygroundController::EaseInOutCubic(x), y) << x;
    EXPECT_NEAR(PlaygroundController::EaseInOutSine(0.5f), 0.5f, 1e-6f);
}

TEST_F(LevelCompletionTest, TheCompletingPutDownCallsOutInOrder) {
    std::vector<std::string> calls;
    StartLevel(kOneFragment);
    engine::SceneObject* panel = engine::SceneObject::Create("EndLevelPanel");
    // Hidden before the probe is added, so that the probe is first enabled when the completed
    // level shows the panel.
    panel->SetActive(false);
    const auto& corners = BottomController::ActiveInstance()->CornerQuads;
    ASSERT_EQ(corners.size(), 4u);
    auto cornersShown = [&] { return corners[0]->GetSceneObject().ActiveSelf() ? "shown" : "hidden"; };
    EXPECT_STREQ(cornersShown(), "hidden");
    panel->AddComponent<ShowProbe>()->Shown = [&] {
        calls.push_back("panel, LevelNum " + std::to_string(engine::Preferences::GetInt("LevelNum")) +
                        ", corners " + cornersShown());
    };
    UIManager::ActiveInstance()->EndLevelPanel = panel;
    // This replaces the handler that records the requests, so it has to store them itself for the
    // sound counts below to work.
    AudioManager::Instance()->SoundRequested = [&](const AudioManager::SoundRequest& request) {
        m_Requests.push_back(request);
        if (request.Clip == &Sounds().GameWon)
            calls.push_back(std::string("won, panel ") + (panel->ActiveSelf() ? "shown" : "hidden") +
                            ", corners " + cornersShown());
    };
    DragTileTo(0, CellCentre(0, 0));
    EXPECT_TRUE(Playground().LevelIsComplete());
    // When the panel appears the new level number is already saved but the corners are still
    // hidden. By the time of the winning sound both panel and corners are up.
    EXPECT_EQ(calls, (std::vector<std::string>{"panel, LevelNum 2, corners hidden",
                                               "won, panel shown, corners shown"}));
    EXPECT_EQ(CountSounds(Sounds().GameWon), 1);
    EXPECT_EQ(CountSounds(Sounds().PlacedOnBoard), 0);
    EXPECT_EQ(FragmentOf(0)->PuzzleStatus(), PuzzleStatus::LayingOnBoard);
}

TEST_F(LevelCompletionTest, FreeButWrongCellsNeverComplete) {
    StartLevel(kFiveColumns);
    for (int column : {2, 3, 4})
        DragTileTo(column * 100, CellCentre(column, 0));
    // The two columns fit each other's cells, so the put-downs are accepted and the board is full,
    // yet the tiles are not at home.
    DragTileTo(0, CellCentre(1, 0));
    DragTileTo(100, CellCentre(0, 0));
    EXPECT_EQ(FragmentOf(0)->PuzzleStatus(), PuzzleStatus::LayingOnBoard);
    EXPECT_EQ(FragmentOf(100)->PuzzleStatus(), PuzzleStatus::LayingOnBoard);
    EXPECT_FALSE(Playground().LevelIsComplete());
    EXPECT_EQ(CountSounds(Sounds().GameWon), 0);
}

TEST_F(LevelCompletionTest, TheEndAnimationFadesSwapsAndZooms) {
    struct Case {
        float T;
        float Outline;
        bool FragmentsShown;
        float Progress;
    };
    // The camera's aspect (540 / 960) × (2 × 6 / 5) × 0.95.
    const float target = 0.5625f * 2.4f * 0.95f;
    // The outline fades as 1 - 6T, so 0.05 s gives 0.7 and 0.15 s gives 0.1. Halfway through the
    // zoom the scale is 1 + 0.5 × (1.2825 - 1), about 1.141.
    const Case cases[] = {{0.05f, 0.7f, true, 0},    {0.1f, 0.4f, true, 0}, {0.15f, 0.1f, false, 0},
                          {0.3667f, 0, false, 0.5f}, {0.6f, 0, false, 1},   {2, 0, false, 1}};
    for (const Case& c : cases) {
        // Each case starts from a fresh engine, so its single frame alone sets the animation time.
        ResetEngine();
        engine::Input::Reset();
        Complete();
        Frames(1, c.T);
        FragmentController* fragment = FragmentOf(0);
        EXPECT_FLOAT_EQ(Playground().EndLevelAnimTime(), c.T);
        engine::Vector4 outline = Outline();
        // The three components share one fade but have different full widths: at 0.7 they are
        // 0.014, 0.14 and 0.7.
        EXPECT_NEAR(outline.x, c.Outline * 0.02f, 1e-5f) << c.T;
        EXPECT_NEAR(outline.y, c.Outline * 0.2f, 1e-5f) << c.T;
        EXPECT_NEAR(outline.z, c.Outline, 1e-5f) << c.T;
        EXPECT_FLOAT_EQ(fragment->GetTransform().Position().z, 0) << c.T;
        EXPECT_EQ(fragment->GetSceneObject().ActiveSelf(), c.FragmentsShown) << c.T;
        EXPECT_EQ(Playground().FinalImage->GetSceneObject().ActiveSelf(), !c.FragmentsShown) << c.T;
        EXPECT_NEAR(Playground().GetTransform().LocalScale().x, 1 + c.Progress * (target - 1), 2e-3f) << c.T;
    }
}

TEST_F(LevelCompletionTest, ThePortraitTargetScale) {
    Complete();
    Playground().MainCamera->OrthographicSize = 5;
    engine::Screen::SetSize(500, 1000);
    // The target is 0.5 × (2 × 5 / 5) × 0.95 = 0.95. A frame of 5 seconds lies well past the end
    // of the zoom, so the scale has arrived there.
    Frames(1, 5);
    EXPECT_FLOAT_EQ(Playground().GetTransform().LocalScale().x, 0.95f);
}

TEST_F(LevelCompletionTest, DebugKeyTogglesDebugAndLevelTestingMode) {
    StartLevel(kOneFragment);
    // The starting value is read and not assumed, so the test holds whichever mode is the default.
    bool start = Playground().DebugMode;
    engine::Input::Post(InputEvent::KeyPress(engine::KeyCode::D));
    Frames(1);
    EXPECT_EQ(Playground().DebugMode, !start);
    EXPECT_EQ(Playground().LevelTestingMode, !start);
    // A frame without a new key event must leave the mode alone; one press toggles once.
    Frames(1);
    EXPECT_EQ(Playground().DebugMode, !start);
    engine::Input::Post(InputEvent::KeyPress(engine::KeyCode::D));
    Frames(1);
    EXPECT_EQ(Playground().DebugMode, start);
    EXPECT_EQ(Playground().LevelTestingMode, start);
}
