#pragma once

#include <functional>

namespace engine {

// Runs the program's frames the way its platform wants them run. On the desktop Run loops until
// `frame` returns false, then calls `done` and returns. In a browser a page must hand control back
// between frames: Run schedules `frame` once per animation frame and returns at once; `done` runs
// after the last frame.
class FrameLoop {
public:
    using Frame = std::function<bool()>;
    using Done = std::function<void()>;

    static void Run(Frame frame, Done done);
    // True when Run returns before the frames have run (the page's loop).
    static bool ReturnsEarly();
    // True when the platform paces the frames itself (the page's animation frames), so the
    // program must not sleep between them.
    static bool PacesFrames();
};

} // namespace engine
