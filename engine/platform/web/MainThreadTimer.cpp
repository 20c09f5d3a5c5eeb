/*
 * Hands each delayed task to the browser's timeout as a heap object, which RunTask takes back, so
 * no list is kept here.
 */
#include "engine/platform/MainThreadTimer.h"

#include "engine/Log.h"

#include <emscripten/eventloop.h>

#include <exception>
#include <memory>
#include <string>

namespace engine {

namespace {

void RunTask(void* argument) {
    // Owns the task from here on, so it is freed whether it returns or throws.
    std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(argument));
    try {
        (*task)();
    } catch (const std::exception& error) {
        Log::Error(std::string("A timed task failed: ") + error.what());
    }
}

} // namespace

void MainThreadTimer::After(std::chrono::milliseconds delay, std::function<void()> task) {
    emscripten_set_timeout(RunTask, static_cast<double>(delay.count()),
                           new std::function<void()>(std::move(task)));
}

// The browser runs each timer itself.
void MainThreadTimer::RunDue() {}

} // namespace engine
