/*
 * Runs the start of the game through its loader, late loader and main scenes, and checks when each
 * gives way to the next. The fixture registers the scenes, loads the first at once and keeps a
 * reference to the controller, whose loading canvas lives on into the main scene until the fade
 * has ended. Tests then advance frames by hand, with chosen frame times where the timing matters,
 * and read the stage, the active scene and the alpha of the images.
 */
#include "support/GameSceneTest.h"

#include "app/LateLoaderScene.h"
#include "app/LoaderScene.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/AudioManager.h"
#include "shell/LoadingCanvasFadeout.h"
#include "shell/LoadingSceneController.h"

#include <memory>

using engine::SceneObject;

namespace {

// A late-loader service that holds the game back until it is told that it is ready.
class SlowService : public engine::Behaviour<SlowService> {
public:
    // Static because the scene's builder creates the component out of the test's reach; the test
    // finishes the task through this pointer.
    static inline std::shared_ptr<LoadingTask> s_Task;

protected:
    void Awake() override { s_Task = LoadingSceneController::AddLateLoaderTask(true); }
};

// The program's three scenes over the test's assets.
class LoadingSequenceTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        m_GameAssets.Loader = std::make_shared<LoaderSettings>();
        // The static outlives a test, so a task left by an earlier one would otherwise pass for
        // this test's own.
        SlowService::s_Task = nullptr;
    }
    void Start(bool slowService = false) {
        // The builders capture this copy by value, since the later scenes are built on frames
        // after Start has returned.
        GameAssets assets = m_GameAssets;
        engine::SceneManager::Register(LoaderScene::kBuildIndex, "Loader",
                                       [assets](engine::Scene&) { LoaderScene::Build(assets); });
        engine::SceneManager::Register(LateLoaderScene::kBuildIndex, "LateLoader",
                                       [assets, slowService](engine::Scene&) {
                                           LateLoaderScene::Build(assets);
                                           if (slowService)
                                               SceneObject::Create("Slow")->AddComponent<SlowService>();
                                       });
        engine::SceneManager::Register(MainScene::kBuildIndex, "Main",
                                       [assets](engine::Scene&) { MainScene::Build(assets); });
        engine::SceneManager::LoadSceneNow(LoaderScene::kBuildIndex);
        // Read only after the loader scene has been loaded, as that is what brings the controller
        // into being.
        m_Controller = LoadingSceneController::Instance();
    }
    int ActiveScene() const { return engine::SceneManager::ActiveScene()->BuildIndex(); }
    // Frames until the scene is active; false when it is not within the limit.
    bool RunUntilActive(int scene, int limit = 20) {
        // The scene is checked before each frame, so one that is already active costs no frame,
        // and a limit of 1 allows exactly one.
        for (int i = 0; i < limit && ActiveScene() != scene; ++i)
            Frames(1);
        return ActiveScene() == scene;
    }
    // Needs a live controller: call it after Start and before the sequence completes, because
    // m_Controller is dereferenced unchecked.
    LoadingCanvasFadeout& Fade() const { return *m_Controller->GetComponent<LoadingCanvasFadeout>(); }
    engine::Image& Logo() const { return *Fade().LogoImagesToControl.at(0); }
    engine::Image& Background() const {
        return *Fade().BackgroundImageToControl->GetComponent<engine::Image>();
    }

    // Turns false once the controller is destroyed, which is how the tests see the end of the
    // sequence.
    engine::Ref<LoadingSceneController> m_Controller;
};

} // namespace

TEST(LoadingFadeTest, LogosFadeFirstAndTheBackgroundLast) {
    struct Case {
        float Progress, Logo, Background;
    };
    // The logo goes from 1 at progress 0.5 to 0 at 1.5, and the background from 1 at 5/3 to 0 at
    // 7/3. The halfway points, 1 and 2, give 0.5. The background therefore starts only after the
    // logo is gone.
    const Case cases[] = {{0, 1, 1},        {0.5f, 1, 1}, {1, 0.5f, 1},     {1.5f, 0, 1},
                          {5 / 3.0f, 0, 1}, {2, 0, 0.5f}, {7 / 3.0f, 0, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(LoadingCanvasFadeout::LogoAlpha(c.Progress), c.Logo, 1e-5f) << c.Progress;
        EXPECT_NEAR(LoadingCanvasFadeout::BackgroundAlpha(c.Progress), c.Background, 1e-5f) << c.Progress;
    }
}

TEST_F(LoadingSequenceTest, TheLoaderBringsTheServicesAndTheGameThenFadesOutAndGoes) {
    Start();
    ASSERT_TRUE(m_Controller);
    EXPECT_FALSE(Fade().Enabled()) << "the fade waits for its stage";
    ASSERT_TRUE(RunUntilActive(MainScene::kBuildIndex));
    ASSERT_TRUE(m_Controller) << "the controller carries the loading canvas into the main scene";
    EXPECT_EQ(m_Controller->CurrentStage(), LoadingSceneStage::FadingOut);
    ASSERT_NE(AudioManager::Instance(), nullptr) << "the late loader's audio manager survives";
    // Being in the persistent scene is what keeps the audio manager alive when the main scene
    // replaces the late loader.
    EXPECT_EQ(AudioManager::Instance()->GetSceneObject().GetScene(),
              &engine::SceneManager::PersistentScene());

    // At 1/12 s a frame the fade advances by 1/6 a frame: the logo is gone after 9 frames, the
    // background after 14, which ends the sequence.
    for (int frame = 1; frame <= 13; ++frame) {
        Frames(1, 1.0f / 12);
        // Frame 13 gives 13/6, where the background's alpha is still 0.25, so the loop stops one
        // frame short of the end.
        const float progress = static_cast<float>(frame) / 6;
        EXPECT_NEAR(Logo().GetColor().a, LoadingCanvasFadeout::LogoAlpha(progress), 1e-4f) << frame;
        EXPECT_NEAR(Background().GetColor().a, LoadingCanvasFadeout::BackgroundAlpha(progress), 1e-4f)
            << frame;
        // A press on what shows through the fading background reaches the game.
        const engine::Vector2 centre{engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f};
        // Both sides are truth values that must agree: the background takes the press while it is
        // opaque and lets it through as soon as it fades. Frame 11, for example, has progress 11/6
        // and alpha 0.75, so the press must pass.
        EXPECT_EQ(engine::EventSystem::GraphicAt(centre) == &Background(),
                  LoadingCanvasFadeout::BackgroundAlpha(progress) >= 1)
            << frame;
    }
    ASSERT_TRUE(m_Controller);
    EXPECT_EQ(m_Controller->CurrentStage(), LoadingSceneStage::FadingOut);
    // The fourteenth frame reaches 14/6, which is 7/3, where the background's alpha is 0.
    Frames(1, 1.0f / 12);
    EXPECT_FALSE(m_Controller) << "Complete destroys the controller with its canvas";
    // Once the controller is gone a caller gets null instead of a task, so a service must be ready
    // for that.
    EXPECT_EQ(LoadingSceneController::AddLateLoaderTask(true), nullptr);
    EXPECT_NE(AudioManager::Instance(), nullptr);
}

TEST_F(LoadingSequenceTest, AServiceOfTheLateLoaderHoldsTheGameUntilItsTaskIsDone) {
    Start(true);
    ASSERT_TRUE(RunUntilActive(LateLoaderScene::kBuildIndex));
    ASSERT_NE(SlowService::s_Task, nullptr);
    // This makes 15 seconds of game time.
    Frames(30, 0.5f); // far past the limit for optional tasks
    EXPECT_EQ(ActiveScene(), LateLoaderScene::kBuildIndex);
    SlowService::s_Task->ReportTaskCompleted();
    // The limit of one frame demands that the switch follows the report directly.
    EXPECT_TRUE(RunUntilActive(MainScene::kBuildIndex, 1));
}

TEST_F(LoadingSequenceTest, TheLogoTakesItsPhoneSizeUnlessTheScreenIsWide) {
    struct Case {
        int Width, Height;
        engine::Vector2 Size;
    };
    // The square screen still counts as not wide; of these three only 960x540 gets the smaller
    // logo.
    const Case cases[] = {{540, 960, {900, 900}}, {800, 800, {900, 900}}, {960, 540, {700, 700}}};
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.Width, c.Height);
        Start();
        EXPECT_EQ(Logo().GetComponent<engine::RectTransform>()->Size(), c.Size) << c.Width << "x" << c.Height;
        // Start registers the same three scenes and expects a new controller, so each case has to
        // begin with a clean engine.
        ResetEngine();
    }
}
