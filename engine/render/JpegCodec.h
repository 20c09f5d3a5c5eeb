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
    // The stored size from the header, before any EXIF turn; false when the header is unreadable.
    static bool ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height);
    // Decodes a photo of any size, reduced by the DCT scaling to the smallest scale whose shorter
    // side is still at least minShorterSide (the whole photo when it is not larger) and whose longer
    // side is at most maxSide; turned upright by its EXIF orientation. As Decode on failure.
    static bool DecodeReduced(std::span<const std::uint8_t> bytes, int minShorterSide, int maxSide,
                              int& width, int& height, std::vector<std::uint8_t>& pixels);
    // Encodes the texture at quality 1 … 100; empty when the texture has no pixels.
    static std::vector<std::uint8_t> Encode(const Texture2D& texture, int quality,
                                            JpegSubsampling subsampling = JpegSubsampling::S420);
};

} // namespace engine
