#pragma once

#include <future>

namespace engine {

// What the platform offers for running work beside the main thread. The browser build has no
// threads: work handed to std::async there runs when its result is asked for.
class Concurrency {
public:
    // The launch policy for std::async: a thread where there are threads, deferred elsewhere.
    static std::launch AsyncLaunch();
    // Whether std::thread can start a thread here.
    static bool HasThreads();
};

} // namespace engine
