#pragma once

#include "engine/Ref.h"
#include "engine/ui/Canvas.h"

#include <memory>
#include <vector>

namespace engine {
class Camera;
class CanvasScaler;
class RenderTexture;
} // namespace engine

namespace Quill::Plugins::ScreenshotTaker {

// What one screenshot changes while the cameras draw into its image, and puts back at its end: the
// cameras' targets, and the UI canvas, which is drawn by the top camera into the image instead of
// over the screen so that the screenshot shows the UI as the player sees it.
class ScreenshotCapture {
public:
    // Points the cameras (live ones, lowest depth first) at the texture.
    void Begin(const std::vector<engine::Ref<engine::Camera>>& cameras,
               const std::shared_ptr<engine::RenderTexture>& texture, engine::CanvasScaler* uiScaler);
    // Points the cameras back at what they drew into before and gives the canvas back its mode.
    void End();

private:
    std::vector<engine::Ref<engine::Camera>> m_Cameras;
    std::vector<std::shared_ptr<engine::RenderTexture>> m_PreviousTargets;
    engine::Ref<engine::Canvas> m_Canvas;
    engine::CanvasRenderMode m_CanvasMode = engine::CanvasRenderMode::ScreenSpaceOverlay;
    engine::Ref<engine::Camera> m_CanvasCamera;
    bool m_CanvasBehindObjects = true;
};

} // namespace Quill::Plugins::ScreenshotTaker
