#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// The orientation a camera records in a JPEG's EXIF block, and turning decoded pixels upright by it.
class ExifOrientation {
public:
    // 1 … 8 as the EXIF tag gives it; 1 (upright) when the file has no valid tag.
    static int Read(std::span<const std::uint8_t> jpeg);
    // Turns RGBA8 pixels (bottom row first) so that they show upright; orientations 5 … 8 swap
    // width and height.
    static void Apply(int orientation, int& width, int& height, std::vector<std::uint8_t>& pixels);
};

} // namespace engine
