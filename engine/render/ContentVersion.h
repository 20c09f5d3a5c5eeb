#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

// A number no other texture or mesh content ever had in this run, for a version that tells apart
// content even where a new object takes the address of a freed one. Pictures load on a worker too.
inline std::uint64_t NextContentVersion() {
    static std::atomic<std::uint64_t> s_Last{0};
    return ++s_Last;
}

} // namespace engine
