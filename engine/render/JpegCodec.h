#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Texture2D;

// Chroma subsampling of an encoded JPEG.
enum class JpegSubsampling { S420, S444 };

// JPEG encoding and decoding through TurboJPEG, RGBA8 pixels bottom row first.
class JpegCodec {
public:
    // True when the bytes start like a JPEG file.
    static bool LooksLikeJpeg(std::span<const std::uint8_t> bytes);
    // Decodes into pixels (RGBA8, bottom row first); on failure returns false and leaves the outputs alone.
    static bool Decode(std::span<const std::uint8_t> bytes, int& width, int& height,
                       std::vector<std::uint8_t>& pixels);
    // Encodes the texture at quality 1 … 100; empty when the texture has no pixels.
    static std::vector<std::uint8_t> Encode(const Texture2D& texture, int quality,
                                            JpegSubsampling subsampling = JpegSubsampling::S420);
};

} // namespace engine
