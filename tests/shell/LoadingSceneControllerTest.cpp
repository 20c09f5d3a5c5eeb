/*
 * Drives LoadingSceneController frame by frame through three small registered scenes and checks
 * when each becomes active. Scene 0 creates the controller and a listener, scene 1 registers the
 * late loader's tasks, and scene 2 is an empty main scene. A test sets m_Settings and
 * m_TasksToRegister first, then calls Start and advances frames; the tasks that scene 1 registered
 * wait in m_Tasks for the test to complete them.
 */
#include "support/EngineTest.h"

#include "engine/LogCapture.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "shell/ILoaderInitializable.h"
#include "shell/LoadingSceneController.h"

#include <vector>

namespace {

// Records the stages its controller announces.
class StageListener : public engine::Behaviour<StageListener>, public ILoaderInitializable {
public:
    std::vector<LoadingSceneStage> Seen;
    void OnLoadingStageChanged(LoadingSceneStage stage) override { Seen.push_back(stage); }
};

class LoadingSceneControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Settings->MaximumLateLoaderTime = 1.0f;
        // The callback reads m_Settings when the scene loads, not here, so a test may still change
        // or null the settings up to Start.
        engine::SceneManager::Register(0, "Loader", [this](engine::Scene&) {
            auto* object = engine::SceneObject::Create("Loading");
            object->AddComponent<LoadingSceneController>()->Settings = m_Settings;
            object->AddComponent<StageListener>();
        });
        // Runs when the controller brings in scene 1; tasks listed after that are not registered.
        engine::SceneManager::Register(1, "LateLoader", [this](engine::Scene&) {
            for (bool required : m_TasksToRegister)
                m_Tasks.push_back(LoadingSceneController::AddLateLoaderTask(required));
        });
        engine::SceneManager::Register(2, "Main", [](engine::Scene&) {});
    }
    void Start() {
        engine::SceneManager::LoadSceneNow(0);
        // Fetched after the load, because the controller is created by scene 0's callback. The Ref
        // tests false once the controller is gone, which a test below relies on.
        m_Controller = LoadingSceneController::Instance();
    }
    int ActiveScene() { return engine::SceneManager::ActiveScene()->BuildIndex(); }
    // Runs frames until the active scene is the given one; returns the frame count then, or -1.
    int FrameWhenActive(int scene, float delta = 0.5f, int limit = 40) {
        for (int i = 0; i < limit; ++i) {
            // Read before the frame runs, so the result is the number of the frame in which the
            // scene became active: after frames 0 to 3 have run, the next pass can return 4.
            int frame = engine::Time::FrameCount();
            Frames(1, delta);
            if (ActiveScene() == scene)
                return frame;
        }
        return -1;
    }

    std::shared_ptr<LoaderSettings> m_Settings = std::make_shared<LoaderSettings>();
    std::vector<bool> m_TasksToRegister;
    std::vector<std::shared_ptr<LoadingTask>> m_Tasks;
    engine::Ref<LoadingSceneController> m_Controller;
};

} // namespace

TEST_F(LoadingSceneControllerTest, NothingHappensBeforeTheThirdFrame) {
    Start();
    // Runs frames 0 to 3. The load begun in frame 3 makes scene 1 active only in frame 4.
    Frames(4);
    EXPECT_EQ(ActiveScene(), 0) << "frames 0 … 2 load nothing; frame 3 starts the late loader's load";
    Frames(1);
    EXPECT_EQ(ActiveScene(), 1);
    EXPECT_EQ(m_Controller->CurrentStage(), LoadingSceneStage::LateLoaderScene);
}

TEST_F(LoadingSceneControllerTest, WithoutTasksTheMainSceneActivatesAtTheFirstStepAtNinetyPercent) {
    Start();
    EXPECT_EQ(FrameWhenActive(1), 4);
    // Frame 5 starts the main load; frame 6 finds it at 0.9 and allows the activation.
    EXPECT_EQ(FrameWhenActive(2), 6);
    ASSERT_TRUE(m_Controller);
    EXPECT_EQ(m_Controller->CurrentStage(), LoadingSceneStage::FadingOut);
    auto* listener = m_Controller->GetSceneObject().GetComponent<StageListener>();
    EXPECT_EQ(listener->Seen, (std::vector<LoadingSceneStage>{LoadingSceneStage::LateLoaderScene,
                                                              LoadingSceneStage::FadingOut}));
}

TEST_F(LoadingSceneControllerTest, OptionalTasksAreWaitedForUntilTheTimeLimitInclusive) {
    m_TasksToRegister = {false, false};
    Start();
    FrameWhenActive(1);
    // The other optional task stays open, so only the time limit can release the main scene.
    m_Tasks[0]->ReportTaskCompleted();
    // Steps count 0.5 s each from frame 6 on (frame 5 starts the load): 0.5, then 1.0 = the limit.
    EXPECT_EQ(FrameWhenActive(2), 7);
}

TEST_F(LoadingSceneControllerTest, ARequiredTaskHoldsWithoutLimitThenActivationFollows) {
    m_TasksToRegister = {true, false};
    Start();
    FrameWhenActive(1);
    // 30 frames of 0.5 s are 15 s, far past the 1 s limit set in SetUp.
    Frames(30, 0.5f); // the optional task timed out long ago
    EXPECT_EQ(ActiveScene(), 1);
    m_Tasks[0]->ReportTaskCompleted();
    // The limit of 1 allows a single frame; a later activation would return -1.
    EXPECT_NE(FrameWhenActive(2, 0.5f, 1), -1) << "activation follows in the next step";
}

TEST_F(LoadingSceneControllerTest, AfterCompleteThereIsNoControllerAndNoTask) {
    Start();
    FrameWhenActive(2);
    m_Controller->ChangeStageWithNotification(LoadingSceneStage::Complete);
    // Refused at once, in the same frame as the change to Complete; the controller itself is
    // checked for after one more frame.
    EXPECT_EQ(LoadingSceneController::AddLateLoaderTask(true), nullptr);
    Frames(1);
    EXPECT_FALSE(m_Controller);
    EXPECT_EQ(LoadingSceneController::Instance(), nullptr);
}

TEST_F(LoadingSceneControllerTest, WithoutSettingsItReportsAndLoadsNothing) {
    // Must come before Start, since scene 0 hands the settings to the controller as it loads.
    m_Settings = nullptr;
    engine::LogCapture log;
    Start();
    Frames(10);
    EXPECT_EQ(ActiveScene(), 0);
    EXPECT_EQ(
        log.Count(engine::LogLevel::Error, "Settings cannot be null. Please select BasicLoaderSettings."), 1);
}

TEST_F(LoadingSceneControllerTest, ASecondControllerRemovesItself) {
    Start();
    // Loads scene 0 again, whose callback creates another controller while the first is still the
    // instance.
    engine::SceneManager::LoadSceneNow(0);
    Frames(1);
    EXPECT_EQ(LoadingSceneController::Instance(), m_Controller.Get());
    int controllers = 0;
    for (auto* root : engine::World::Get().RootObjects(*engine::SceneManager::ActiveScene()))
        controllers += root->GetComponent<LoadingSceneController>() != nullptr;
    // Zero, not one: the second controller is gone, and the surviving first one is not among the
    // root objects of the newly loaded scene.
    EXPECT_EQ(controllers, 0);
}

// A scene index nobody registered stops the sequence once, with one report, and marks the run failed.
TEST_F(LoadingSceneControllerTest, AnUnregisteredSceneFailsTheRunOnce) {
    for (bool late : {true, false}) {
        // Each pass needs a fresh engine and fresh settings, or the 5 from the first pass would
        // carry over. The settings are replaced before SetUp, because SetUp writes the time limit
        // into them.
        ResetEngine();
        m_Settings = std::make_shared<LoaderSettings>();
        SetUp();
        (late ? m_Settings->LateLoaderSceneIndex : m_Settings->MainSceneIndex) = 5;
        engine::LogCapture log;
        Start();
        Frames(20);
        // With a bad late loader index the run stays in scene 0; with a bad main index scene 1
        // still loads and the run stays there.
        EXPECT_EQ(ActiveScene(), late ? 0 : 1) << late;
        EXPECT_TRUE(engine::Application::HasFailed()) << late;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Scene with build index 5 is not registered"), 1)
            << late;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "scene 5 cannot be loaded"), 1) << late;
    }
}
