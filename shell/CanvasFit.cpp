/*
 * Chooses whether the canvas scaler matches the screen's width (0) or its height (1).
 */
#include "shell/CanvasFit.h"

#include "engine/Screen.h"
#include "engine/ui/CanvasScaler.h"

// A 1920x1080 screen against a 1080x1920 layout compares 3686400 with 1166400 and gives 1; equal
// shapes give 0.
float CanvasFit::MatchFor(float screenWidth, float screenHeight, float referenceWidth,
                          float referenceHeight) {
    // Compared crosswise, so that no size divides by zero.
    return screenWidth * referenceHeight > referenceWidth * screenHeight ? 1.0f : 0.0f;
}

void CanvasFit::Fit() {
    if (auto* scaler = GetComponent<engine::CanvasScaler>())
        scaler->MatchWidthOrHeight = MatchFor(static_cast<float>(engine::Screen::Width()),
                                              static_cast<float>(engine::Screen::Height()),
                                              scaler->ReferenceResolution.x, scaler->ReferenceResolution.y);
}
