#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Hands work from other threads (HTTP and cloud completions) to the main thread.
class MainThreadQueue {
public:
    // Queues a task; safe from any thread.
    static void Post(std::function<void()> task);
    // Runs, on the calling (main) thread, the tasks queued before the call, in the order they were
    // posted; tasks they post wait for the next call. Returns how many ran.
    static int RunPending();

private:
    static std::mutex s_Mutex;
    static std::vector<std::function<void()>> s_Tasks;
};

} // namespace engine
