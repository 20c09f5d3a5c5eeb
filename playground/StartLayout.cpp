#include "playground/StartLayout.h"

#include "authoring/StartLayoutFit.h"
#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Box3.h"
#include "engine/Camera.h"
#include "engine/Screen.h"

using engine::Vector3;

float StartLayout::AspectFactor(int screenWidth, int screenHeight) {
    return StartLayoutFit::AspectFactor(static_cast<float>(screenWidth) / static_cast<float>(screenHeight));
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
    // Only the tiles of the fragments: a free cell of a level with a hole lies on the board, and
    // counting it would pull the middle up and push the fragments off the bottom of the screen.
    engine::Box3 span;
    bool any = false;
    for (const PuzzleTile* tile : tiles)
        if (tile->InFragment()) {
            span.Add(tile->GetTransform().Position());
            any = true;
        }
    if (!any)
        return;
    float targetY = camera.ViewportToWorldPoint({0, 1 - centreFromTop, span.Min.z}).y;
    float d = (span.Min.y + span.Max.y) * 0.5f - targetY;
    for (FragmentController* fragment : fragments)
        fragment->GetTransform().Translate({0, -d, 0});
}
