#include "playground/StartLayout.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Box3.h"
#include "engine/Camera.h"
#include "engine/Screen.h"

using engine::Vector3;

float StartLayout::AspectFactor(int screenWidth, int screenHeight) {
    float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    return aspect > 0.55625f ? 1.15f : 1.0f;
}

void StartLayout::WidenOnWideScreens(const std::vector<FragmentController*>& fragments) {
    float factor = AspectFactor(engine::Screen::Width(), engine::Screen::Height());
    for (FragmentController* fragment : fragments) {
        Vector3 local = fragment->GetTransform().LocalPosition();
        fragment->GetTransform().SetLocalPosition({local.x * factor, local.y, local.z});
    }
}

void StartLayout::MoveToScreenHeight(const std::vector<FragmentController*>& fragments,
                                     const std::vector<PuzzleTile*>& tiles, const engine::Camera& camera,
                                     float centreFromTop) {
    engine::Box3 span;
    for (const PuzzleTile* tile : tiles)
        span.Add(tile->GetTransform().Position());
    float targetY = camera.ViewportToWorldPoint({0, 1 - centreFromTop, span.Min.z}).y;
    float d = (span.Min.y + span.Max.y) * 0.5f - targetY;
    for (FragmentController* fragment : fragments)
        fragment->GetTransform().Translate({0, -d, 0});
}
