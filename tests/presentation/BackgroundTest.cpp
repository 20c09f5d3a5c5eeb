/*
 * Moves background elements through a small scene in frames of fixed length and checks where they
 * end up. The scene holds one element that drifts along x and one that stands still, so each run
 * shows both motion and its absence. The tests cover the wrap at the edges, the global speed, the
 * rest after a time without touches, and the places kept over a reload.
 */
#include "support/EngineTest.h"

#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "levels/ProgressKeeper.h"
#include "presentation/BackgroundController.h"
#include "presentation/BackgroundMovableController.h"
#include "support/TestDirectory.h"

namespace {

// A background with two drifting elements on a canvas, and a progress keeper for the session store.
class BackgroundTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Preferences::Open(TestDirectory("background_test"));
        auto levels = std::make_shared<LevelListSettings>();
        levels->Levels.push_back({"a.jpg", "a.txt", engine::Color::Black()});
        // This only registers the builder: the objects appear when a test loads scene 0, and again
        // on each reload. Because it captures this, m_Speeds is read at load time, and the fixture
        // must outlive the scene.
        engine::SceneManager::Register(0, "Background", [levels, this](engine::Scene&) {
            engine::SceneObject::Create("Keeper")->AddComponent<ProgressKeeper>(levels);
            auto* root = engine::SceneObject::Create("Background");
            auto* canvas = root->AddComponent<engine::Canvas>();
            root->AddComponent<BackgroundController>();
            for (engine::Vector2 speed : m_Speeds) {
                auto* element = engine::SceneObject::Create("Element", &root->GetTransform());
                auto* rect = element->AddComponent<engine::RectTransform>();
                rect->SizeDelta = {200, 200};
                auto* movable = element->AddComponent<BackgroundMovableController>();
                movable->m_MoveSpeed = speed;
                movable->SetParentCanvas(canvas);
            }
        });
        engine::Screen::SetSize(540, 960);
    }
    // Looks the elements up afresh through the active background, since pointers from before a
    // reload belong to the old scene. Index 0 is the drifting element and index 1 the still one.
    std::vector<engine::RectTransform*> Elements() {
        return BackgroundController::ActiveInstance()
            ->GetSceneObject()
            .GetComponentsInChildren<engine::RectTransform>();
    }

    std::vector<engine::Vector2> m_Speeds{{100, 0}, {0, 0}};
};

} // namespace

// The limit is half the parent plus half the element: 1080 / 2 + 200 / 2 = 640. At 641 the element
// is fully out of view and restarts at exactly -640, without carrying the extra unit over.
TEST(BackgroundWrapTest, LeavingOneEdgeReentersAtTheOther) {
    EXPECT_FLOAT_EQ(BackgroundMovableController::Wrap(641, 200, 1080), -640);
    EXPECT_FLOAT_EQ(BackgroundMovableController::Wrap(639, 200, 1080), 639);
    EXPECT_FLOAT_EQ(BackgroundMovableController::Wrap(-641, 200, 1080), 640);
}

TEST_F(BackgroundTest, ElementsDriftAndAStillOneStays) {
    engine::SceneManager::LoadSceneNow(0);
    BackgroundController::ActiveInstance()->GlobalMovementSpeed = 2;
    Frames(10, 0.1f);
    auto elements = Elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_NEAR(elements[0]->AnchoredPosition.x, 100 * 0.1f * 2 * 10, 1e-3f);
    EXPECT_EQ(elements[1]->AnchoredPosition, engine::Vector2(0, 0));
}

TEST_F(BackgroundTest, AnUntouchedBackgroundComesToRestAndATouchStartsItAgain) {
    engine::SceneManager::LoadSceneNow(0);
    BackgroundController::ActiveInstance()->RestAfterSeconds = 2;
    auto elements = Elements();
    ASSERT_EQ(elements.size(), 2u);
    Frames(20, 0.1f);
    const float played = elements[0]->AnchoredPosition.x;
    // 20 frames of 0.1 s at 100 per second make 200. The tolerance leaves room for one frame's
    // step of 10.
    EXPECT_NEAR(played, 100 * 2.0f, 10.5f) << "full speed until the rest begins";
    Frames(15, 0.1f);
    const float halted = elements[0]->AnchoredPosition.x;
    EXPECT_GT(halted, played + 10) << "it eases to a halt";
    // Full speed through the whole easing time would cover this distance, so a smaller one proves
    // that the element slowed down.
    EXPECT_LT(halted, played + 100 * BackgroundController::kRestEaseSeconds);
    Frames(30, 0.1f);
    EXPECT_EQ(elements[0]->AnchoredPosition.x, halted) << "at rest nothing moves";

    // Each event is posted before the frame that handles it. The two frames together add 100 * 0.2
    // = 20, so the drift resumes at full speed without easing in.
    engine::Input::Post(engine::InputEvent::Down(1, {10, 10}));
    Frames(1, 0.1f);
    engine::Input::Post(engine::InputEvent::Up(1, {10, 10}));
    Frames(1, 0.1f);
    EXPECT_NEAR(elements[0]->AnchoredPosition.x, halted + 100 * 0.2f, 1e-3f)
        << "a touch brings the drift back";
}

TEST_F(BackgroundTest, PlacesCarryOverAReload) {
    engine::SceneManager::LoadSceneNow(0);
    Frames(3, 0.1f);
    engine::Vector2 before = Elements()[0]->AnchoredPosition;
    // A place still at zero would make the comparison after the reload pass without proving
    // anything.
    ASSERT_GT(before.x, 0);
    ProgressKeeper::Instance()->RestartSameLevel();
    Frames(1, 0); // the reload happens at the end of the next frame; time stands still meanwhile
    Frames(1, 0);
    auto elements = Elements();
    EXPECT_EQ(elements[0]->AnchoredPosition, before);
    EXPECT_EQ(elements[1]->AnchoredPosition, engine::Vector2(0, 0));
}
