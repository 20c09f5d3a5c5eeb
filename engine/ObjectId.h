#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

// Names a live engine object: a slot and the generation the slot had when the object took it, so a
// stale id (its object destroyed, the slot reused) is detected instead of followed.
struct ObjectId {
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0; // 0 never names an object

    constexpr bool IsNone() const { return Generation == 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

} // namespace engine

template <>
struct std::hash<engine::ObjectId> {
    std::size_t operator()(const engine::ObjectId& id) const noexcept {
        return (static_cast<std::size_t>(id.Generation) << 32) ^ id.Index;
    }
};
