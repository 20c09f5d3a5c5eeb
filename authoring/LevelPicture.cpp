/*
 * Cuts a square out of a texture, resamples it to a given size by area averaging, and derives a
 * dark background tint from a picture. CentreSquare chooses the region; Square clamps it into the
 * source, divides it into equal boxes and has Average turn each box into one RGBA pixel. Nothing
 * is kept between calls, and the source is only read.
 */
#include "authoring/LevelPicture.h"

#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kBackgroundShade = 0.22f;

// One output pixel from a source box [x0, x1) × [y0, y1), in source pixels; the box may be
// smaller than a pixel, then the pixels it touches are weighted by their overlap.
void Average(const std::vector<uint8_t>& src, int width, float x0, float x1, float y0, float y1,
             uint8_t* out) {
    double sum[4] = {0, 0, 0, 0}, weight = 0;
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y) {
        // The overlap of row y with the box, 1 for a row wholly inside. When 100 source pixels go
        // to 40, a box is 2.5 wide: the second spans 2.5 to 5, so column 2 weighs 0.5 and columns
        // 3 and 4 weigh 1 each.
        double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
            double w = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
            const uint8_t* p = &src[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c)
                sum[c] += p[c] * w;
            weight += w;
        }
    }
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<uint8_t>(std::clamp(std::lround(sum[c] / weight), 0L, 255L));
}

} // namespace

std::shared_ptr<engine::Texture2D> LevelPicture::CentreSquare(const engine::Texture2D& source, int size) {
    const int w = source.Width(), h = source.Height(), side = std::min(w, h);
    return Square(source, static_cast<float>((w - side) / 2), static_cast<float>((h - side) / 2),
                  static_cast<float>(side), size);
}

std::shared_ptr<engine::Texture2D> LevelPicture::Square(const engine::Texture2D& source, float left,
                                                        float bottom, float side, int size) {
    const int w = source.Width(), h = source.Height();
    // The side is clamped first, so that the upper limits for left and bottom cannot fall below 0.
    side = std::clamp(side, 1.0f, static_cast<float>(std::min(w, h)));
    left = std::clamp(left, 0.0f, static_cast<float>(w) - side);
    bottom = std::clamp(bottom, 0.0f, static_cast<float>(h) - side);
    const float step = static_cast<float>(side) / static_cast<float>(size);
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float x0 = left + static_cast<float>(x) * step;
            float y0 = bottom + static_cast<float>(y) * step;
            // Rounding in left + x * step could carry the last box past the edge, where Average
            // would read beyond the row.
            Average(source.Pixels(), w, x0, std::min(x0 + step, static_cast<float>(w)), y0,
                    std::min(y0 + step, static_cast<float>(h)),
                    &pixels[(static_cast<size_t>(y) * size + x) * 4]);
        }
    auto picture = std::make_shared<engine::Texture2D>(1, 1);
    picture->SetPixels(size, size, std::move(pixels));
    return picture;
}

engine::Color LevelPicture::BackgroundColorFor(const engine::Texture2D& picture) {
    const auto& pixels = picture.Pixels();
    double sum[3] = {0, 0, 0};
    size_t count = pixels.size() / 4;
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            sum[c] += pixels[i * 4 + c];
    if (count == 0)
        return engine::Color::Black();
    // An average of 128 gives 128 / 255 * 0.22 = 0.1104, which rounds to 0.11.
    auto shade = [&](double v) {
        return std::round(static_cast<float>(v / count / 255.0) * kBackgroundShade * 100) / 100;
    };
    return {shade(sum[0]), shade(sum[1]), shade(sum[2]), 1};
}
