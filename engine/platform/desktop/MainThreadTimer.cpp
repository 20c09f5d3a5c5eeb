/*
 * Keeps delayed tasks in one list for the whole program. After adds a task with its due time, and
 * the first RunDue call made at or past that time runs it.
 */
#include "engine/platform/MainThreadTimer.h"

#include "engine/EngineState.h"

#include <utility>
#include <vector>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    Clock::time_point Due;
    std::function<void()> Task;
};

std::vector<Timer> s_Timers;

[[maybe_unused]] const bool kResetRegistered = EngineState::AddReset([] { s_Timers.clear(); });

} // namespace

void MainThreadTimer::After(std::chrono::milliseconds delay, std::function<void()> task) {
    s_Timers.push_back({Clock::now() + delay, std::move(task)});
}

void MainThreadTimer::RunDue() {
    if (s_Timers.empty())
        return;
    const Clock::time_point now = Clock::now();
    std::vector<std::function<void()>> due;
    std::erase_if(s_Timers, [&](Timer& timer) {
        if (timer.Due > now)
            return false;
        due.push_back(std::move(timer.Task));
        return true;
    });
    // The tasks run once the list is settled, so one that calls After cannot disturb the erase;
    // its timer waits for a later RunDue.
    for (auto& task : due)
        task();
}

} // namespace engine
