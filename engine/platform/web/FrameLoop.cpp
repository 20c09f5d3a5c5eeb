#include "engine/platform/FrameLoop.h"

#include <emscripten.h>

#include <memory>
#include <utility>

namespace engine {

namespace {

struct Loop {
    FrameLoop::Frame Frame;
    FrameLoop::Done Done;
};

void RunOneFrame(void* argument) {
    auto* loop = static_cast<Loop*>(argument);
    if (loop->Frame()) {
        // When the page showed its first frame, for the page and its tests.
        EM_ASM({
            if (!Module.fragmoraFirstFrame)
                Module.fragmoraFirstFrame = performance.now();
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
    emscripten_set_main_loop_arg(RunOneFrame, new Loop{std::move(frame), std::move(done)}, 0, false);
}

bool FrameLoop::ReturnsEarly() {
    return true;
}

bool FrameLoop::PacesFrames() {
    return true;
}

} // namespace engine
