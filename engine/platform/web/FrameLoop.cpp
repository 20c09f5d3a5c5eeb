#include "engine/platform/FrameLoop.h"

#include "engine/platform/FrameRest.h"

#include <emscripten.h>

#include <memory>
#include <utility>

namespace engine {

namespace {

// A page whose frames have changed nothing for FrameRest::kFramesToRest frames in a row leaves the
// browser's animation frames, which keep its renderer awake, for a timer of kRestingIntervalMs,
// until a frame changes something again: at rest it wakes seldom, and a touch is answered within a
// twentieth of a second.
constexpr int kRestingIntervalMs = 50;

struct Loop {
    FrameLoop::Frame Frame;
    FrameLoop::Done Done;
    FrameRest Rest;
};

void FollowRest(Loop& loop) {
    const bool wasStill = loop.Rest.Current() == FrameRest::State::Still;
    const bool still = loop.Rest.FollowLastFrame() == FrameRest::State::Still;
    if (still && !wasStill)
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kRestingIntervalMs);
    else if (wasStill && !still)
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

void RunOneFrame(void* argument) {
    auto* loop = static_cast<Loop*>(argument);
    if (loop->Frame()) {
        // Frames run, for the page's tests (beside the frames presented, which the window counts).
        EM_ASM({ Module.fragmoraFrames = (Module.fragmoraFrames || 0) + 1; });
        FollowRest(*loop);
        // When the page showed its first frame, for the page (which hides its own loading screen)
        // and its tests.
        EM_ASM({
            if (!Module.fragmoraFirstFrame) {
                Module.fragmoraFirstFrame = performance.now();
                if (Module.onFirstFrame)
                    Module.onFirstFrame();
            }
        });
        return;
    }
    emscripten_cancel_main_loop();
    std::unique_ptr<Loop> owned(loop);
    owned->Done();
}

} // namespace

void FrameLoop::Run(Frame frame, Done done) {
    // The browser's animation frames pace the loop (its vsync); main returns and the page lives on.
    emscripten_set_main_loop_arg(RunOneFrame, new Loop{std::move(frame), std::move(done), FrameRest()}, 0,
                                 false);
}

bool FrameLoop::ReturnsEarly() {
    return true;
}

bool FrameLoop::PacesFrames() {
    return true;
}

} // namespace engine
