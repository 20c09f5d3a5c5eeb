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
    // The image's size from its header; false when the header is unreadable.
    static bool ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height);
    // Decodes a photo of any size with its transparent parts laid over white (opaque RGBA8, bottom
    // row first), reduced by the largest whole factor that keeps the shorter side at least
    // minShorterSide and the longer side at most maxSide. As Decode on failure.
    static bool DecodeFlattened(std::span<const std::uint8_t> bytes, int minShorterSide, int maxSide,
                                int& width, int& height, std::vector<std::uint8_t>& pixels);
    // Reads a PNG file; null (with the reason logged) when it cannot be read or decoded.
    static std::shared_ptr<Texture2D> Read(const std::string& path);
};

} // namespace engine
