/*
 * Blocks the caller, running frames until one returns false, then calls done once.
 */
#include "engine/platform/FrameLoop.h"

namespace engine {

void FrameLoop::Run(Frame frame, Done done) {
    while (frame()) {
    }
    done();
}

bool FrameLoop::ReturnsEarly() {
    return false;
}

bool FrameLoop::PacesFrames() {
    return false;
}

} // namespace engine
