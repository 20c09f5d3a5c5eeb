#pragma once

namespace engine {

// Asks the window surface of the current EGL context to keep its colour buffer across swaps, so
// that a frame can be drawn over the last one in place. Without EGL (GLX, the web) or where the
// surface's config cannot keep it, the answer is no and the buffer is undefined after a swap. The
// platform layer does not ask where it knows the answer is no (the web).
class PreservedSwap {
public:
    // True when the current draw surface now keeps its buffer across swaps.
    static bool Request();
};

} // namespace engine
