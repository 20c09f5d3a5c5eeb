#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// WebP decoding through libwebp (the desktop's; in the page the browser decodes photos itself).
class WebpReader {
public:
    // True when the bytes start like a WebP file (a RIFF container of kind WEBP).
    static bool LooksLikeWebp(std::span<const std::uint8_t> bytes);
    // The image's size from its header; false when the header is unreadable.
    static bool ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height);
    // Decodes a still WebP image scaled while decoding so that its shorter side is minShorterSide
    // (when it is larger) and its longer side at most maxSide, with transparent parts laid over
    // white: opaque RGBA8, bottom row first. On failure returns false and leaves the outputs alone.
    static bool DecodeFlattened(std::span<const std::uint8_t> bytes, int minShorterSide, int maxSide,
                                int& width, int& height, std::vector<std::uint8_t>& pixels);
};

} // namespace engine
