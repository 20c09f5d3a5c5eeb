#pragma once

#include <chrono>
#include <functional>

namespace engine {

// Runs a task on the main thread once a delay has passed, for clients that keep no thread of
// their own (the page's). In the page the browser's timer calls it, also once the game's frames
// have ended; elsewhere the frame that finds it due runs it (RunDue, from Application::Tick).
class MainThreadTimer {
public:
    static void After(std::chrono::milliseconds delay, std::function<void()> task);
    // Runs the tasks that are due; a task they add waits for the next call.
    static void RunDue();
};

} // namespace engine
