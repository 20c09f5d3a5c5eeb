/*
 * Converts between world, viewport and screen coordinates for an orthographic camera and keeps the
 * list of enabled ones. Screen conversions go through viewport space, and the visible half-extents
 * come from OrthographicSize and the aspect of the target texture, or of the screen without one.
 * Only the object's position enters the mathematics; its rotation and scale do not.
 */
#include "engine/Camera.h"

#include "engine/Screen.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SceneRenderer.h"

#include <algorithm>

namespace engine {

std::vector<Camera*> Camera::s_AllCameras;

int Camera::PixelWidth() const {
    return TargetTexture ? TargetTexture->Width() : Screen::Width();
}

int Camera::PixelHeight() const {
    return TargetTexture ? TargetTexture->Height() : Screen::Height();
}

float Camera::Aspect() const {
    int height = PixelHeight();
    // A target of zero height counts as square, which avoids dividing by zero.
    return height > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(height) : 1.0f;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    Vector3 eye = GetTransform().Position();
    float halfHeight = OrthographicSize;
    float halfWidth = OrthographicSize * Aspect();
    // Maps 0 … 1 to -1 … 1 and scales by the half-extent: with size 5 and aspect 2, viewport x
    // 0.75 lies 0.5 * 10 = 5 units right of the eye.
    return {eye.x + (viewport.x * 2 - 1) * halfWidth, eye.y + (viewport.y * 2 - 1) * halfHeight,
            eye.z + viewport.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 eye = GetTransform().Position();
    float halfHeight = OrthographicSize;
    float halfWidth = OrthographicSize * Aspect();
    return {((world.x - eye.x) / halfWidth + 1) * 0.5f, ((world.y - eye.y) / halfHeight + 1) * 0.5f,
            world.z - eye.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(PixelWidth()),
                                 screen.y / static_cast<float>(PixelHeight()), screen.z});
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 viewport = WorldToViewportPoint(world);
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()),
            viewport.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    // The z passed in is a distance from the eye, so the origin lands on the near plane.
    return {ScreenToWorldPoint({screen.x, screen.y, NearClipPlane}), {0, 0, 1}};
}

Matrix4 Camera::ViewProjectionMatrix() const {
    const float halfHeight = OrthographicSize;
    const float halfWidth = OrthographicSize * Aspect();
    // Ortho looks along -z; the flip turns our +z view into it.
    return Matrix4::Ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, NearClipPlane, FarClipPlane) *
           Matrix4::Scale({1, 1, -1}) * Matrix4::Translate(-GetTransform().Position());
}

void Camera::Render() {
    SceneRenderer::Render(*this);
}

void Camera::OnEnable() {
    s_AllCameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(s_AllCameras, this);
}

} // namespace engine
