#pragma once

#include "engine/Component.h"
#include "engine/Vector2.h"

namespace engine {

// How a canvas scaler turns the screen size into the canvas's scale factor.
enum class CanvasScaleMode {
    ConstantPixelSize,  // the fixed ScaleFactor
    ScaleWithScreenSize // the screen against ReferenceResolution, blended between width and height
};

// Sits beside a Canvas and sets how many pixels one canvas unit covers, so that a layout made for
// the reference resolution fits every screen.
class CanvasScaler : public Behaviour<CanvasScaler> {
public:
    CanvasScaleMode ScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float ScaleFactor = 1;
    Vector2 ReferenceResolution{800, 600};
    // 0 scales by the width ratio, 1 by the height ratio, between them a logarithmic blend.
    float MatchWidthOrHeight = 0;

    // The scale factor for a screen of this size in pixels; never zero.
    float ScaleFactorFor(Vector2 screenPixels) const;
};

} // namespace engine
