/*
 * Checks how posted input events turn into the touches, keys and wheel movement that a frame sees.
 * Post only hands an event over; running a frame applies it, and the static getters then describe
 * that frame. The tests therefore post, advance one frame through NextFrame or Frames, and read.
 * Input is static, so the fixture resets it on both sides of each test.
 */
#include "support/EngineTest.h"

#include "engine/input/Input.h"

#include <vector>

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;
using engine::Vector2;

namespace {

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
    // The phases of the touches of the next frame.
    static std::vector<TouchPhase> NextFrame() {
        // The frame has to run first, as the touches read below are the ones it produced.
        Frames(1);
        std::vector<TouchPhase> phases;
        for (int i = 0; i < Input::TouchCount(); ++i)
            phases.push_back(Input::GetTouch(i).Phase);
        return phases;
    }
    using Phases = std::vector<TouchPhase>;
};

} // namespace

TEST_F(InputTest, APointerGoesThroughItsPhasesOnePerFrame) {
    Input::Post(InputEvent::Down(5, {10, 20}));
    EXPECT_EQ(NextFrame(), Phases{TouchPhase::Began});
    EXPECT_EQ(Input::GetTouch(0).Position, Vector2(10, 20));
    EXPECT_EQ(Input::GetTouch(0).FingerId, 5);
    EXPECT_EQ(NextFrame(), Phases{TouchPhase::Stationary});
    Input::Post(InputEvent::Move(5, {11, 20}));
    // Two moves within one frame give a single Moved touch at the last position.
    Input::Post(InputEvent::Move(5, {12, 21}));
    EXPECT_EQ(NextFrame(), Phases{TouchPhase::Moved});
    EXPECT_EQ(Input::GetTouch(0).Position, Vector2(12, 21));
    Input::Post(InputEvent::Up(5, {13, 22}));
    EXPECT_EQ(NextFrame(), Phases{TouchPhase::Ended});
    EXPECT_EQ(Input::GetTouch(0).Position, Vector2(13, 22));
    // An ended touch is reported for one frame and is then gone from the list.
    EXPECT_EQ(NextFrame(), Phases{});
}

TEST_F(InputTest, AQuickTapBeginsInOneFrameAndEndsInTheNext) {
    Input::Post(InputEvent::Down(InputEvent::kMousePointer, {1, 2}));
    Input::Post(InputEvent::Move(InputEvent::kMousePointer, {3, 4}));
    // All three events arrive before one frame. The first frame shows only the Down, at its own
    // position (1, 2); the rest waits, so that no tap is missed, and the next frame ends at (5,
    // 6).
    Input::Post(InputEvent::Up(InputEvent::kMousePointer, {5, 6}));
    EXPECT_EQ(NextFrame(), Phases{TouchPhase::Began});
    EXPECT_EQ(Input::GetTouch(0).Position, Vector2(1, 2));
    EXPECT_EQ(NextFrame(), Phases{TouchPhase::Ended});
    EXPECT_EQ(Input::GetTouch(0).Position, Vector2(5, 6));
    EXPECT_EQ(NextFrame(), Phases{});
}

TEST_F(InputTest, TouchesKeepTheOrderInWhichTheyWentDown) {
    Input::Post(InputEvent::Down(2, {0, 0}));
    NextFrame();
    Input::Post(InputEvent::Down(1, {5, 5}));
    // Posted after pointer 1 went down, yet pointer 2 is listed first because it went down
    // earlier. Once it is gone, pointer 1 moves to index 0, so FingerId and not the index
    // identifies a touch.
    Input::Post(InputEvent::Cancel(2));
    EXPECT_EQ(NextFrame(), (Phases{TouchPhase::Cancelled, TouchPhase::Began}));
    EXPECT_EQ(Input::GetTouch(0).FingerId, 2);
    EXPECT_EQ(NextFrame(), Phases{TouchPhase::Stationary});
    EXPECT_EQ(Input::GetTouch(0).FingerId, 1);
}

TEST_F(InputTest, EventsOfUnknownPointersAreIgnored) {
    Input::Post(InputEvent::Move(9, {1, 1}));
    Input::Post(InputEvent::Up(9, {1, 1}));
    EXPECT_EQ(NextFrame(), Phases{});
    Input::Post(InputEvent::Down(9, {1, 1}));
    // A second Down for a pointer that is already down adds no second touch.
    Input::Post(InputEvent::Down(9, {2, 2}));
    EXPECT_EQ(NextFrame(), Phases{TouchPhase::Began});
}

TEST_F(InputTest, KeysAndTheWheelLastOneFrame) {
    Input::Post(InputEvent::KeyPress(engine::KeyCode::D));
    Input::Post(InputEvent::Wheel(1.5f));
    Input::Post(InputEvent::Wheel(-0.5f));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(engine::KeyCode::D));
    EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::E));
    // Wheel events of one frame add up: 1.5 - 0.5 = 1.
    EXPECT_FLOAT_EQ(Input::ScrollDelta(), 1);
    // A frame without new events clears both the key press and the wheel sum.
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::D));
    EXPECT_FLOAT_EQ(Input::ScrollDelta(), 0);
}
