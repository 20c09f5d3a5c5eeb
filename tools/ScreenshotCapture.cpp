/*
 * Redirects a set of cameras and one UI canvas into a texture and undoes it afterwards: Begin
 * stores each old value before overwriting it, and End writes the stored values back.
 */
#include "tools/ScreenshotCapture.h"

#include "engine/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/CanvasScaler.h"

namespace Quill::Plugins::ScreenshotTaker {

void ScreenshotCapture::Begin(const std::vector<engine::Ref<engine::Camera>>& cameras,
                              const std::shared_ptr<engine::RenderTexture>& texture,
                              engine::CanvasScaler* uiScaler) {
    // Without this, a second Begin would store the first capture's texture as the cameras'
    // previous target.
    End();
    m_Cameras = cameras;
    for (const auto& camera : cameras) {
        // A null camera gets an entry too, so that both lists keep the same indexes for End.
        m_PreviousTargets.push_back(camera ? camera->TargetTexture : nullptr);
        if (camera)
            camera->TargetTexture = texture;
    }
    engine::Canvas* canvas = uiScaler ? uiScaler->GetComponent<engine::Canvas>() : nullptr;
    engine::Camera* top = cameras.empty() ? nullptr : cameras.back().Get();
    // Returning here leaves m_Canvas null, which tells End to leave the canvas alone.
    if (!canvas || !top || canvas->RenderMode != engine::CanvasRenderMode::ScreenSpaceOverlay)
        return;
    m_Canvas = canvas;
    m_CanvasMode = canvas->RenderMode;
    m_CanvasCamera = canvas->WorldCamera;
    m_CanvasBehindObjects = canvas->DrawBehindObjects;
    canvas->RenderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
    canvas->WorldCamera = top;
    canvas->DrawBehindObjects = false;
}

// Can be called without an open capture: the lists are then empty and m_Canvas is null, so nothing
// changes.
void ScreenshotCapture::End() {
    for (std::size_t i = 0; i < m_Cameras.size(); ++i)
        if (engine::Camera* camera = m_Cameras[i].Get())
            camera->TargetTexture = m_PreviousTargets[i];
    m_Cameras.clear();
    m_PreviousTargets.clear();
    if (engine::Canvas* canvas = m_Canvas.Get()) {
        canvas->RenderMode = m_CanvasMode;
        canvas->WorldCamera = m_CanvasCamera;
        canvas->DrawBehindObjects = m_CanvasBehindObjects;
    }
    m_Canvas = nullptr;
}

} // namespace Quill::Plugins::ScreenshotTaker
