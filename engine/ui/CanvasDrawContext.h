#pragma once

#include "engine/Vector2.h"

namespace engine {

// What graphics need to know about the target a canvas is drawn into.
struct CanvasDrawContext {
    // Target pixels per canvas unit.
    float PixelsPerUnit = 1;
    // The canvas size in canvas units.
    Vector2 CanvasSize;
    // Unscaled seconds since start, for blinking carets.
    double Time = 0;
    // Labels are drawn this much larger than their font size (the canvas's TextScale).
    float TextScale = 1;

    // A canvas point in target pixels from the lower-left corner of the canvas's area.
    Vector2 ToPixels(Vector2 canvas) const {
        return {(canvas.x + CanvasSize.x / 2) * PixelsPerUnit, (canvas.y + CanvasSize.y / 2) * PixelsPerUnit};
    }
};

} // namespace engine
