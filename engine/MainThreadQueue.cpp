/*
 * Collects tasks from other threads in one locked list, which the main thread swaps out and runs
 * in order.
 */
#include "engine/MainThreadQueue.h"

#include "engine/Log.h"

#include <exception>
#include <string>

namespace engine {

std::mutex MainThreadQueue::s_Mutex;
std::vector<std::function<void()>> MainThreadQueue::s_Tasks;

void MainThreadQueue::Post(std::function<void()> task) {
    if (!task)
        return;
    std::lock_guard lock(s_Mutex);
    s_Tasks.push_back(std::move(task));
}

int MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(s_Mutex);
        // Swapping empties the shared list and lets the tasks run unlocked; a task that calls Post
        // would otherwise lock a mutex its own thread holds.
        tasks.swap(s_Tasks);
    }
    for (auto& task : tasks) {
        // One failing completion must not drop the ones queued behind it.
        try {
            task();
        } catch (const std::exception& error) {
            Log::Error(std::string("A main-thread task failed: ") + error.what());
        } catch (...) {
            Log::Error("A main-thread task failed");
        }
    }
    return static_cast<int>(tasks.size());
}

} // namespace engine
