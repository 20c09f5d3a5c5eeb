/*
 * Computes pixels per canvas unit, either fixed or from the screen against a reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kSmallestScale = 1e-4f;

} // namespace

float CanvasScaler::ScaleFactorFor(Vector2 screenPixels) const {
    float scale = ScaleFactor;
    if (ScaleMode == CanvasScaleMode::ScaleWithScreenSize && ReferenceResolution.x > 0 &&
        ReferenceResolution.y > 0 && screenPixels.x > 0 && screenPixels.y > 0) {
        const float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
        const float byWidth = std::log2(screenPixels.x / ReferenceResolution.x);
        const float byHeight = std::log2(screenPixels.y / ReferenceResolution.y);
        // Blending logarithms lets opposite ratios cancel: 2 by width and 0.5 by height at match
        // 0.5 give 1, not 1.25.
        scale = std::exp2(byWidth + (byHeight - byWidth) * match);
    }
    // Canvas divides by this, hence the floor.
    return std::isfinite(scale) ? std::max(scale, kSmallestScale) : 1.0f;
}

} // namespace engine
