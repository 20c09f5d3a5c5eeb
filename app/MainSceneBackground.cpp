/*
 * Makes the canvas behind the board: a picture that fills it, then a fixed set of faint shapes
 * drifting over it. Build creates the BackgroundController first, gives it the speed and the
 * image, and then adds a BackgroundMovableController to each shape. Shapes whose sprite is absent
 * are left out.
 */
#include "app/MainSceneBackground.h"

#include "app/UIFactory.h"
#include "engine/SceneObject.h"
#include "engine/platform/PowerProfile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "presentation/BackgroundController.h"
#include "presentation/BackgroundMovableController.h"

namespace {

// One drifting shape: Position is measured from the canvas centre, Size is the side of its square,
// and Tint's low alpha keeps it faint. For example, {-360, 700} starts to the left of the centre
// and above it.
struct Drifter {
    const char* Sprite;
    engine::Vector2 Position;
    float Size;
    engine::Vector2 Velocity;
    engine::Color Tint;
};

// Spread over the screen, none over a corner at the start, each on a course of its own.
constexpr Drifter kDrifters[] = {
    {"deco_piece", {-360, 700}, 220, {26, -12}, {1, 1, 1, 0.05f}},
    {"deco_ring", {330, 560}, 170, {-18, 20}, {1, 1, 1, 0.06f}},
    {"deco_dot", {300, -280}, 150, {14, 28}, {1, 0.85f, 0.45f, 0.1f}},
    {"deco_piece", {-380, -600}, 180, {20, 12}, {1, 1, 1, 0.05f}},
    {"deco_ring", {360, -700}, 210, {-24, -9}, {1, 1, 1, 0.05f}},
    {"deco_dot", {-250, 240}, 110, {-12, -24}, {0.45f, 0.9f, 0.8f, 0.12f}},
};

} // namespace

void MainSceneBackground::Build(const UIFactory& ui, engine::Camera& camera, bool hasImage) {
    engine::Canvas* canvas = UIFactory::MakeCanvas("Background", 0, &camera);
    engine::SceneObject& root = canvas->GetSceneObject();
    auto* controller = root.AddComponent<BackgroundController>();
    controller->GlobalMovementSpeed = kPlaySpeed;
    // Elsewhere the controller keeps its own default for RestAfterSeconds.
    if (engine::PowerProfile::RestsWhenUntouched())
        controller->RestAfterSeconds = kRestAfterSeconds;

    engine::RectTransform* imageRect = UIFactory::FillingElement("BackgroundImage", root.GetTransform());
    auto* image = imageRect->GetSceneObject().AddComponent<engine::Image>();
    // The image fills the canvas, so as a raycast target it would be hit wherever nothing lies in
    // front.
    image->RaycastTarget = false;
    // Without an image in the settings the camera's colour shows alone, not a white sheet.
    image->SetColor({1, 1, 1, hasImage ? 1.0f : 0.0f});
    controller->SetMainBackgroundImage(image);

    for (const Drifter& drifter : kDrifters) {
        // Skipping avoids a plain tinted square in place of the shape; with no sprites at all the
        // background has no drifters.
        if (!ui.HasSprite(drifter.Sprite))
            continue;
        engine::Image* shape = ui.Picture("Drifter", root.GetTransform(),
                                          {{0.5f, 0.5f}, drifter.Position, {drifter.Size, drifter.Size}},
                                          drifter.Sprite, drifter.Tint);
        shape->Drifts = true;
        auto* movable = shape->GetSceneObject().AddComponent<BackgroundMovableController>();
        movable->m_MoveSpeed = drifter.Velocity;
        movable->SetParentCanvas(canvas);
    }
}
