#pragma once

#include "engine/ui/UIPlacement.h"

#include <vector>

namespace engine {

class Camera;
class Canvas;
class CanvasBatch;
class GraphicsDevice;
struct Color;
class Graphic;

// Draws the canvases: every live graphic of a canvas tree, in hierarchy order, into one batch, so
// that a frame's UI takes a draw call per run of quads with the same texture.
class CanvasRenderer {
public:
    // A graphic of a canvas with its placement, in drawing order.
    struct Item {
        Graphic* Target;
        UIPlacement Placement;
    };

    // Draws the overlay canvases over the device's current viewport, by sorting order; camera-mode
    // canvases whose camera is missing count as overlays. Returns the draw calls made.
    static int DrawOverlays(GraphicsDevice& device);
    // Draws the camera-mode canvases of this camera that go behind (or over) its objects over the
    // device's current viewport; the scene renderer calls it while it renders the camera.
    static int DrawForCamera(GraphicsDevice& device, const Camera& camera, bool behindObjects);
    // Draw calls of the latest Draw call above.
    static int LastDrawCalls() { return s_LastDrawCalls; }

    // The live graphics of a root canvas in drawing order (reusing the capacity of out).
    static void Collect(const Canvas& canvas, std::vector<Item>& out);
    // The overlay canvases in drawing order (reusing the capacity of out).
    static void OverlayCanvases(std::vector<const Canvas*>& out);

    // Has the scene renderer draw the canvases with the cameras and after them.
    static void Register();

private:
    // clearedTo: the colour the viewport was just cleared to (canvases behind a camera's objects),
    // or null.
    static int Draw(GraphicsDevice& device, const std::vector<const Canvas*>& canvases,
                    const Color* clearedTo = nullptr);
    static CanvasBatch& Batch();

    static inline int s_LastDrawCalls = 0;
};

} // namespace engine
