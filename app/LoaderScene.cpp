/*
 * Builds the loading canvas: one root object carries the loading controller and the fade, with the
 * background and the logo as its children. From the assets it needs just the loader settings and
 * the UI's images, and without a background sprite it falls back to a plain colour. The fade is
 * added early but wired last, once the images it controls exist.
 */
#include "app/LoaderScene.h"

#include "app/AppStartReport.h"
#include "app/GameAssets.h"
#include "app/UIFactory.h"
#include "engine/SceneObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/CompanyLogoController.h"
#include "shell/LoaderInitializable.h"
#include "shell/LoadingCanvasFadeout.h"
#include "shell/LoadingSceneController.h"

namespace {

// The logo's size on a screen wider than it is tall; phones take CompanyLogoController's.
constexpr engine::Vector2 kLandscapeLogoSize{700, 700};
// A little above the centre, where the eye falls first.
constexpr engine::Vector2 kLogoPosition{0, 90};

} // namespace

void LoaderScene::Build(const GameAssets& assets) {
    const UIFactory ui(assets.UI.get());
    engine::Canvas* canvas = UIFactory::MakeCanvas("LoadingSceneController", kCanvasSortingOrder);
    engine::SceneObject& root = canvas->GetSceneObject();
    root.AddComponent<LoadingSceneController>()->Settings = assets.Loader;
    auto* fade = root.AddComponent<LoadingCanvasFadeout>();
    // The fade ends the loading sequence, so it starts disabled; enabled from the start it could
    // fade the canvas while loading is still under way.
    fade->SetEnabled(false);
    root.AddComponent<LoaderInitializable>();
    root.AddComponent<AppStartReport>();

    engine::RectTransform* backgroundRect = UIFactory::FillingElement("Background", root.GetTransform());
    auto* background = backgroundRect->GetSceneObject().AddComponent<engine::Image>();
    // Null both when there is no UI at all and when the UI has no such sprite.
    background->Sprite = assets.UI ? assets.UI->Sprite("loader_background") : nullptr;
    // Plain, the loader shows the game's darkest blue.
    if (!background->Sprite)
        background->SetColor({0.1f, 0.12f, 0.2f, 1});
    engine::Image* logo =
        ui.Picture("Logo", root.GetTransform(), {{0.5f, 0.5f}, kLogoPosition, kLandscapeLogoSize}, "logo");
    logo->GetSceneObject().AddComponent<CompanyLogoController>();

    fade->LogoImagesToControl = {logo};
    fade->BackgroundImageToControl = &backgroundRect->GetSceneObject();
}
