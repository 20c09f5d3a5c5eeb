#pragma once

#include <thread>

namespace engine {

// How many threads this machine runs side by side; 1 where there are no threads (the page).
inline int HardwareThreads() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
#endif
}

} // namespace engine
