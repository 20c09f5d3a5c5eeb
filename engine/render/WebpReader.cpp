/*
 * Recognises WebP data, reads its size and decodes it with libwebp into opaque pixels ready for
 * GL. DecodeFlattened() picks the output size from the header, has libwebp scale while decoding
 * into a local buffer, blends that over white and flips its rows. The caller's outputs are written
 * only after all of this has succeeded.
 */
#include "engine/render/WebpReader.h"

#include "engine/render/Texture2D.h"

#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// The tag RIFF fills bytes 0 to 3, a size field bytes 4 to 7 and WEBP bytes 8 to 11. The length
// test comes first so that both comparisons stay inside the data.
bool WebpReader::LooksLikeWebp(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

bool WebpReader::ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    int w = 0, h = 0;
    if (!LooksLikeWebp(bytes) || !WebPGetInfo(bytes.data(), bytes.size(), &w, &h) || w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

bool WebpReader::DecodeFlattened(std::span<const std::uint8_t> bytes, int minShorterSide, int maxSide,
                                 int& width, int& height, std::vector<std::uint8_t>& pixels) {
    if (!LooksLikeWebp(bytes))
        return false;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK)
        return false;
    const int w = config.input.width, h = config.input.height;
    if (w <= 0 || h <= 0)
        return false;
    // Never enlarges. For 4000 x 3000 with minShorterSide 600 and maxSide 1000, the factors are
    // 0.2 and 0.25, giving 800 x 600. With maxSide 640, the second factor is 0.16 and wins, giving
    // 640 x 480, so the shorter side may end below minShorterSide.
    double scale = std::min(1.0, static_cast<double>(minShorterSide) / std::min(w, h));
    scale = std::min(scale, static_cast<double>(maxSide) / std::max(w, h));
    // The lower bound keeps a thin strip from vanishing: 10 pixels at a scale of 0.01 would round
    // to 0.
    const int outW = std::clamp(static_cast<int>(std::lround(w * scale)), 1, w);
    const int outH = std::clamp(static_cast<int>(std::lround(h * scale)), 1, h);
    if (outW > Texture2D::kMaxSize || outH > Texture2D::kMaxSize)
        return false;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outW) * outH * 4);
    if (outW != w || outH != h) {
        config.options.use_scaling = 1;
        config.options.scaled_width = outW;
        config.options.scaled_height = outH;
    }
    config.output.colorspace = MODE_RGBA;
    // libwebp writes straight into the vector and does not own it, so WebPFreeDecBuffer() leaves
    // that memory alone.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out.data();
    config.output.u.RGBA.stride = outW * 4;
    config.output.u.RGBA.size = out.size();
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return false;
    // Over white, and the top row last as GL wants it.
    for (std::size_t i = 0; i < out.size(); i += 4) {
        // Adding 127 rounds to nearest: colour 100 at alpha 128 gives (12800 + 32385 + 127) / 255
        // = 177. Alpha 0 gives pure white.
        const unsigned a = out[i + 3];
        for (int c = 0; c < 3; ++c)
            out[i + c] = static_cast<std::uint8_t>((out[i + c] * a + 255 * (255 - a) + 127) / 255);
        out[i + 3] = 255;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(outW) * 4;
    // Swaps rows from both ends inward. With 5 rows, 0 trades with 4 and 1 with 3, while row 2
    // stays.
    for (int y = 0; y < outH / 2; ++y)
        std::swap_ranges(out.begin() + static_cast<long>(y * rowBytes),
                         out.begin() + static_cast<long>((y + 1) * rowBytes),
                         out.begin() + static_cast<long>((outH - 1 - y) * rowBytes));
    width = outW;
    height = outH;
    pixels = std::move(out);
    return true;
}

} // namespace engine
