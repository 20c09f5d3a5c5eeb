#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Matrix4.h"
#include "engine/Ray.h"
#include "engine/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class RenderTexture;

// An orthographic camera looking along +z from its object's position. Viewport coordinates run
// from (0, 0) at the lower left to (1, 1) at the upper right; screen coordinates are pixels with
// the origin at the lower left; a point's z is its distance in front of the camera.
class Camera : public Behaviour<Camera> {
public:
    float OrthographicSize = 5;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;
    std::uint32_t CullingMask = 0xFFFFFFFFu;
    Color BackgroundColor{0.19f, 0.3f, 0.47f, 0};
    float Depth = 0;
    std::shared_ptr<RenderTexture> TargetTexture;

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;
    bool Draws(int layer) const { return (CullingMask >> layer) & 1u; }

    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    // World to clip space: the orthographic view of OrthographicSize and Aspect between the clip
    // planes, looking along +z from the object's position.
    Matrix4 ViewProjectionMatrix() const;
    // Renders this camera now, with its callbacks, whether it is enabled or not (without a graphics
    // context nothing happens). Enabled cameras also render by themselves every frame.
    void Render();
    // The ray along the view direction from the near plane through a screen point.
    Ray ScreenPointToRay(Vector3 screen) const;

    // The enabled cameras, in the order they became enabled.
    static const std::vector<Camera*>& AllCameras() { return s_AllCameras; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Camera*> s_AllCameras;
};

} // namespace engine
