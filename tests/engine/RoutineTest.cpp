/*
 * Checks when coroutines owned by a component resume within and across frames. Runner's routines
 * append a word to Steps at each stage, and the tests advance frames by hand and compare that
 * list, so the order of the entries is the evidence. A started routine runs at once up to its
 * first wait, and after that only a frame can move it on.
 */
#include "support/EngineTest.h"

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class Runner : public Behaviour<Runner> {
public:
    std::vector<std::string> Steps;

    Routine Scaled(float seconds) {
        Steps.push_back("begin");
        co_await WaitSeconds{seconds};
        Steps.push_back("scaled done");
    }
    Routine Real(float seconds) {
        co_await WaitRealSeconds{seconds};
        Steps.push_back("real done");
    }
    Routine Frames() {
        Steps.push_back("f" + std::to_string(Time::FrameCount()));
        co_await WaitFrame{};
        Steps.push_back("f" + std::to_string(Time::FrameCount()));
        co_await WaitEndOfFrame{};
        Steps.push_back("end" + std::to_string(Time::FrameCount()));
    }
    Routine Outer() {
        // Awaiting a started routine holds this one until the inner routine has ended.
        co_await StartRoutine(Frames());
        Steps.push_back("outer done");
    }
};

class RoutineTest : public EngineTest {
protected:
    Runner* MakeRunner() { return SceneObject::Create("Runner")->AddComponent<Runner>(); }
};

} // namespace

TEST_F(RoutineTest, ScaledWaitStandsStillAtTimeScaleZeroAndRealWaitGoesOn) {
    Runner* runner = MakeRunner();
    Time::SetTimeScale(0);
    runner->StartRoutine(runner->Scaled(0.1f));
    runner->StartRoutine(runner->Real(0.1f));
    // Twenty frames of 0.01 s make 0.2 s of real time, enough for the real wait, while scaled time
    // stays at zero.
    Frames(20, 0.01f);
    EXPECT_EQ(runner->Steps, (std::vector<std::string>{"begin", "real done"}));
    Time::SetTimeScale(1);
    // Ten frames would reach 0.1 s only nominally; the eleventh leaves room for rounding in the
    // sum.
    Frames(11, 0.01f);
    EXPECT_EQ(runner->Steps.back(), "scaled done");
}

TEST_F(RoutineTest, RunsAtOnceUntilTheFirstWaitThenFrameByFrame) {
    Runner* runner = MakeRunner();
    RoutineHandle handle = runner->StartRoutine(runner->Outer());
    EXPECT_EQ(runner->Steps, (std::vector<std::string>{"f0"}));
    Frames(1); // frame 0: the frame wait was set in this frame, so it waits for frame 1
    EXPECT_EQ(runner->Steps, (std::vector<std::string>{"f0"}));
    Frames(1); // frame 1: resumes after Update, then at the end of the frame
    EXPECT_EQ(runner->Steps, (std::vector<std::string>{"f0", "f1", "end1"}));
    // The inner routine ended at the end of frame 1, and its waiting caller goes on one frame
    // later.
    Frames(1);
    EXPECT_EQ(runner->Steps.back(), "outer done");
    EXPECT_TRUE(handle.IsDone());
}

TEST_F(RoutineTest, EndsWithItsComponent) {
    Runner* runner = MakeRunner();
    RoutineHandle handle = runner->StartRoutine(runner->Scaled(100));
    EXPECT_EQ(RoutineScheduler::RunningCount(), 1);
    // The wait of 100 s can't run out in one frame, so only the loss of the component can end the
    // routine. The handle stays usable after that.
    runner->GetSceneObject().Destroy();
    Frames(1);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0);
}
