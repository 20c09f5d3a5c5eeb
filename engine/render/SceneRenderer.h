#pragma once

#include "engine/ObjectId.h"

#include <vector>

namespace engine {

class Camera;
class RenderTexture;

// Draws what the cameras see. For each camera: OnPreCull on the live components of its object, clear
// its target to the background colour, draw every live mesh renderer on a layer it sees (opaque
// render queues first, then transparent ones back to front by world z), OnPostRender, and, when a
// component there overrides OnRenderImage, the chain of those with the image drawn into a temporary
// render texture. Without a graphics context nothing is drawn.
class SceneRenderer {
public:
    // Renders every enabled camera, lowest depth first; equal depths in the order they were enabled.
    // What lands on the screen is drawn only where it changed since the last frame (ScreenRecorder).
    static void RenderAll();
    // Renders one camera now, enabled or not; the render target and viewport are kept.
    static void Render(Camera& camera);
    // Adds RenderAll as the application's Render hook; returns the hook's handle.
    static int AddRenderHook();

    // How the UI's canvases are drawn: those of a camera into its target, behind its objects (right
    // after the clear) or over them (before OnPostRender); the overlays over the screen once every
    // camera has rendered. The UI sets them when its first canvas goes live.
    using CameraCanvasDrawer = void (*)(const Camera& camera, bool behindObjects);
    using OverlayDrawer = void (*)();
    static void SetCanvasDrawers(CameraCanvasDrawer cameraCanvases, OverlayDrawer overlays) {
        s_CameraCanvases = cameraCanvases;
        s_Overlays = overlays;
    }

private:
    static void DrawScene(const Camera& camera);
    // Hands the image through every component that overrides OnRenderImage, the last one writing
    // into destination.
    static void RunRenderImageChain(const Camera& camera, const std::vector<ObjectId>& ids,
                                    RenderTexture& image, RenderTexture* destination);

    static inline CameraCanvasDrawer s_CameraCanvases = nullptr;
    static inline OverlayDrawer s_Overlays = nullptr;
};

} // namespace engine
