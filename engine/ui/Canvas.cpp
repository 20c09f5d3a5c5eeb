/*
 * Measures a canvas in pixels and in its own units, and keeps the list of live canvases that
 * drawing and input walk. Canvas space has its origin at the centre, so the root placement and the
 * point conversion both shift by half a size. Enabling appends a canvas to the list and disabling
 * removes it; the one at the front drives the event system.
 */
#include "engine/ui/Canvas.h"

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

namespace engine {

bool Canvas::IsRootCanvas() const {
    const Transform* parent = GetTransform().Parent();
    return !parent || !parent->Owner().GetComponentInParent<Canvas>();
}

Vector2 Canvas::PixelSize() const {
    if (RenderMode == CanvasRenderMode::ScreenSpaceCamera)
        if (const Camera* camera = WorldCamera.Get())
            return {static_cast<float>(camera->PixelWidth()), static_cast<float>(camera->PixelHeight())};
    // Camera mode without a camera also ends here, so such a canvas is measured like an overlay.
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float Canvas::ScaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    const Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    return scaler ? scaler->ScaleFactorFor(screen) : 1.0f;
}

Vector2 Canvas::Size() const {
    return PixelSize() / ScaleFactor();
}

UIPlacement Canvas::RootPlacement() const {
    const Vector2 size = Size();
    UIPlacement placement;
    placement.Local = {-size.x / 2, -size.y / 2, size.x, size.y};
    return placement;
}

// With 800 by 600 pixels and a scale factor of 2, pixel (600, 300) becomes canvas point (100, 0).
Vector2 Canvas::ScreenToCanvasPoint(Vector2 screen) const {
    return (screen - PixelSize() / 2) / ScaleFactor();
}

void Canvas::OnEnable() {
    CanvasRenderer::Register();
    s_AllCanvases.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(s_AllCanvases, this);
}

void Canvas::Update() {
    // Pointer events are handled once a frame for all canvases, by the earliest live one.
    if (!s_AllCanvases.empty() && s_AllCanvases.front() == this)
        EventSystem::ProcessFrame();
}

} // namespace engine
