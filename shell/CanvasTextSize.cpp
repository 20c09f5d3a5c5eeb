/*
 * Copies the player's text scale to the canvas on the same object.
 */
#include "shell/CanvasTextSize.h"

#include "core/AccessibilityOptions.h"
#include "engine/ui/Canvas.h"

void CanvasTextSize::Follow() {
    if (auto* canvas = GetComponent<engine::Canvas>())
        canvas->TextScale = AccessibilityOptions::TextScale();
}
