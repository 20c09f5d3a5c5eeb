#pragma once

#include <cstdint>

// The render and physics layers the subsystems agree on.
struct GameLayers {
    // Packed copies of fragments beside the board in creation mode.
    static constexpr int PackedCopies = 8;
    // Tiles, centres and fragments.
    static constexpr int Fragments = 9;
    // A fragment staged for the bevel pass; only the pass's cameras draw it.
    static constexpr int BevelStaging = 10;
    // The floor and walls that hold packed copies.
    static constexpr int PackingArea = 11;
    // What the pointer's ray hits: fragments and packed copies.
    static constexpr std::uint32_t PointerMask = (1u << PackedCopies) | (1u << Fragments);
};
