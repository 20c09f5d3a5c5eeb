/*
 * Replays scripts of frames, one character each, through a fresh FrameRest and compares the state
 * after the last frame with a table.
 */
#include "engine/platform/FrameRest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::FrameRest;

namespace {

// Frames as the recorder tells them: '.' changed nothing, 'd' only drifted, 'x' changed more.
FrameRest::State After(const std::string& frames) {
    FrameRest rest;
    FrameRest::State state = rest.Current();
    for (const char frame : frames)
        state = rest.Follow(frame == '.', frame == 'd');
    return state;
}

TEST(FrameRestTest, RestsAfterTenQuietFramesAndWakesAtOnce) {
    using State = FrameRest::State;
    struct Case {
        std::string Frames;
        State Expected;
    };
    // Nine quiet frames are one short of a rest. Still and drifting frames count towards the same
    // ten, so "ddddd....." rests, but as Drifting because some of its frames drifted. An 'x'
    // starts the count again: nine, 'x', nine stays Playing.
    const std::vector<Case> cases = {
        {"", State::Playing},
        {std::string(9, '.'), State::Playing},
        {std::string(10, '.'), State::Still},
        {std::string(10, 'd'), State::Drifting},
        {"ddddd.....", State::Drifting},
        {std::string(10, '.') + "d", State::Drifting},
        {std::string(10, 'd') + std::string(10, '.'), State::Still},
        {std::string(10, '.') + "x", State::Playing},
        {std::string(10, 'd') + "x", State::Playing},
        {std::string(9, 'd') + "x" + std::string(9, 'd'), State::Playing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(After(c.Frames), c.Expected) << "'" << c.Frames << "'";
}

} // namespace
