#pragma once

#include "engine/render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// PNG decoding through libpng, RGBA8 pixels bottom row first.
class PngReader {
public:
    // True when the bytes start with the PNG signature.
    static bool LooksLikePng(std::span<const std::uint8_t> bytes);
    // Decodes into pixels; on failure returns false and leaves the outputs alone.
    static bool Decode(std::span<const std::uint8_t> bytes, int& width, int& height,
                       std::vector<std::uint8_t>& pixels);
    // Reads a PNG file; null (with the reason logged) when it cannot be read or decoded.
    static std::shared_ptr<Texture2D> Read(const std::string& path);
};

} // namespace engine
