#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"
#include "engine/ui/UIPlacement.h"

#include <vector>

namespace engine {

// Where a canvas is drawn.
enum class CanvasRenderMode {
    ScreenSpaceOverlay, // over everything, after the cameras
    ScreenSpaceCamera   // by WorldCamera into its target, behind or over the objects it draws
};

// The root of a UI tree: its objects are laid out in a rectangle the size of the screen (or of the
// camera's target) divided by the scale factor, which a CanvasScaler on the same object sets from
// the screen size, and drawn in hierarchy order, parents before children. A canvas below another
// canvas is part of that one's tree.
class Canvas : public Behaviour<Canvas> {
public:
    CanvasRenderMode RenderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> WorldCamera;
    // Camera mode: drawn right after the camera clears (a backdrop), or over its objects when false.
    bool DrawBehindObjects = true;
    // Overlay canvases are drawn in increasing order; equal ones in the order they became live.
    int SortingOrder = 0;
    // Every label of the tree is drawn this much larger than its font size; one that shrinks to fit
    // still shrinks to half its font size at most.
    float TextScale = 1;

    bool IsRootCanvas() const;
    // The pixels the canvas covers: the screen, or the camera's target in camera mode.
    Vector2 PixelSize() const;
    // Pixels per canvas unit, from the screen size (also for a camera drawing into a texture).
    float ScaleFactor() const;
    // The canvas rectangle's size in canvas units.
    Vector2 Size() const;
    UIPlacement RootPlacement() const;
    // A point in pixels from the lower-left corner of the covered area, in canvas space.
    Vector2 ScreenToCanvasPoint(Vector2 screen) const;

    // The live canvases in the order they became live.
    static const std::vector<Canvas*>& AllCanvases() { return s_AllCanvases; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static inline std::vector<Canvas*> s_AllCanvases;
};

} // namespace engine
