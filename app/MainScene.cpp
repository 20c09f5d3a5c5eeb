/*
 * Assembles the game scene in code: camera, playground, object templates, look, background, input,
 * UI and tools. Small helpers each make one object and return the part that Build wires into the
 * PlaygroundController, which is the hub the other pieces hang on. The order matters: the look's
 * constructor makes the masking materials that the templates take, and look.Build then reads the
 * board size and presentation settings already set on the playground. The UI comes before the
 * screenshot tool, which needs its canvas.
 */
#include "app/MainScene.h"

#include "core/GameLayers.h"

#include "app/CreationPanel.h"
#include "app/GameAssets.h"
#include "app/MainSceneBackground.h"
#include "app/MainSceneLook.h"
#include "app/MainScenePacking.h"
#include "app/MainSceneUI.h"
#include "app/UIFactory.h"
#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/GameTile.h"
#include "core/InternalQuad.h"
#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LayerCache.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/OutlineGraphic.h"
#include "engine/ui/RectTransform.h"
#include "levels/ProgressKeeper.h"
#include "playground/HintGlow.h"
#include "playground/InputManager.h"
#include "playground/KeyboardPlay.h"
#include "playground/LevelSerializationSystem.h"
#include "playground/PicturePreview.h"
#include "playground/PlaygroundController.h"
#include "tools/ScreenshotTaker.h"

using engine::SceneObject;

namespace {

// Adds a mesh and a renderer drawing it with a material of its own template.
template <typename T>
T* AddMeshComponent(SceneObject& object, std::shared_ptr<engine::Mesh> mesh,
                    std::shared_ptr<engine::Material> material) {
    // The filter and the renderer go on before T, so that T's MyMesh and MyRenderer can point at
    // components of the same object.
    auto* filter = object.AddComponent<engine::MeshFilter>();
    filter->SharedMesh = std::move(mesh);
    auto* renderer = object.AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    auto* component = object.AddComponent<T>();
    component->MyMesh = filter;
    component->MyRenderer = renderer;
    return component;
}

// The template of one puzzle tile: a GameTile that draws the quad, the PuzzleTile and a collider,
// all on the Fragments layer, which the main camera's mask lets through.
SceneObject* MakeTileTemplate(const MainSceneSettings& settings, std::shared_ptr<engine::Material> material) {
    SceneObject* tile = SceneObject::CreateTemplate("PuzzleTile");
    tile->SetLayer(GameLayers::Fragments);
    AddMeshComponent<GameTile>(*tile, engine::Mesh::CreateQuad(), std::move(material));
    tile->AddComponent<PuzzleTile>();
    // The collider has a size of its own from the settings, so the area that can be hit may differ
    // from the quad that is drawn.
    tile->AddComponent<engine::BoxCollider>()->Size = settings.TileColliderSize;
    return tile;
}

// The centre's mesh is a tenth of a cell, so that its vertices are in cells as the shader reads them.
SceneObject* MakeInternalQuadTemplate(std::shared_ptr<engine::Material> material) {
    constexpr float kCenterSize = 0.1f;
    SceneObject* quad = SceneObject::CreateTemplate("InternalQuad");
    quad->SetLayer(GameLayers::Fragments);
    auto mesh = engine::Mesh::CreateQuad();
    std::vector<engine::Vector3> vertices = mesh->Vertices();
    // Scaling the vertices and not the transform is what puts the small size into the mesh data: a
    // corner at 0.5 moves to 0.05. With a scaled transform the shader would still read 0.5.
    for (engine::Vector3& v : vertices)
        v = v * kCenterSize;
    mesh->SetVertices(std::move(vertices));
    AddMeshComponent<InternalQuad>(*quad, std::move(mesh), std::move(material));
    return quad;
}

// A fragment has no mesh of its own; its tiles and centre quads come from the two other templates.
SceneObject* MakeFragmentTemplate() {
    SceneObject* fragment = SceneObject::CreateTemplate("Fragment");
    fragment->SetLayer(GameLayers::Fragments);
    fragment->AddComponent<FragmentController>();
    return fragment;
}

engine::Camera* MakeCamera(const MainSceneSettings& settings) {
    SceneObject* object = SceneObject::Create("Main Camera");
    object->GetTransform().SetPosition(settings.CameraPosition);
    auto* camera = object->AddComponent<engine::Camera>();
    camera->OrthographicSize = settings.CameraOrthographicSize;
    // Every layer but the bevel staging one. For a layer numbered 3 the mask would be all ones
    // except bit 3. The bevel cameras in MainSceneLook use the opposite mask, so what is staged
    // for a bake is never seen on screen by this camera.
    camera->CullingMask = ~(1u << GameLayers::BevelStaging);
    object->AddComponent<engine::LayerCache>();
    return camera;
}

// Puts a single component on a root object of its own and returns it, so that the caller can fill
// in its fields.
template <typename T>
T* MakeController(const char* name) {
    return SceneObject::Create(name)->AddComponent<T>();
}

// The whole picture over the board, zooming with the playground; hidden until the level is complete.
engine::MeshRenderer* MakeFinalImage(engine::Transform& playground, const MainSceneSettings& settings) {
    SceneObject* object = SceneObject::Create("FinalImage", &playground);
    // A cell is one unit wide, so the quad is stretched to the board's size in cells: a board of 6
    // by 8 gives the scale {6, 8, 1}. As a child of the playground it also follows the
    // playground's own scale.
    object->GetTransform().SetLocalScale(
        {static_cast<float>(settings.BoardSizeX), static_cast<float>(settings.BoardSizeY), 1});
    object->AddComponent<engine::MeshFilter>()->SharedMesh = engine::Mesh::CreateQuad();
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<engine::Material>("Unlit/Texture", "FinalImage"));
    object->SetActive(false);
    return renderer;
}

// The whole picture over the board and in front of the fragments, for a look while playing.
PicturePreview* MakePicturePreview(engine::Transform& playground, const MainSceneSettings& settings) {
    constexpr float kInFrontOfFragments = -0.8f;
    SceneObject* object = SceneObject::Create("PicturePreview", &playground);
    // A smaller z is nearer to the camera, so the negative offset puts the picture before the
    // fragments.
    object->GetTransform().SetLocalPosition({0, 0, kInFrontOfFragments});
    object->GetTransform().SetLocalScale(
        {static_cast<float>(settings.BoardSizeX), static_cast<float>(settings.BoardSizeY), 1});
    object->AddComponent<engine::MeshFilter>()->SharedMesh = engine::Mesh::CreateQuad();
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>("Unlit/Texture", "PicturePreview");
    // Blending in the transparent queue draws the picture after the opaque fragments, so a
    // half-faded picture lets them show through. It writes no depth, since it should not hide what
    // is drawn behind it later.
    material->Blend = engine::BlendMode::AlphaBlend;
    material->RenderQueue = engine::Material::kTransparentQueue;
    material->DepthWrite = false;
    renderer->SetSharedMaterial(std::move(material));
    // The controller sits on a root object of its own. Were it on the image's object, deactivating
    // the image below would deactivate the controller with it.
    auto* preview = SceneObject::Create("PicturePreviewController")->AddComponent<PicturePreview>();
    preview->Image = renderer;
    object->SetActive(false);
    return preview;
}

// The keyboard's play and its ring of focus, drawn over every canvas but the loading one, in screen
// pixels. Made before the input layer, so that the keys see a touch first.
void MakeKeyboardPlay() {
    // Must stay under LoaderScene::kCanvasSortingOrder, which is 100, or the ring would show
    // through the loading canvas while that fades out.
    constexpr int kAboveEveryPanel = 90;
    SceneObject* object = SceneObject::Create("FocusRing");
    object->AddComponent<engine::RectTransform>();
    object->AddComponent<engine::Canvas>()->SortingOrder = kAboveEveryPanel;
    auto* ring = object->AddComponent<engine::OutlineGraphic>();
    MakeController<KeyboardPlay>("KeyboardPlay")->Ring = ring;
}

} // namespace

// Builds the whole scene from the assets given. The playground's fields are filled first, because
// several of the later builders read them.
void MainScene::Build(const GameAssets& assets) {
    const MainSceneSettings& settings = assets.MainScene;
    // Constructed before any template, since the constructor registers the shaders and makes the
    // two masking materials used below.
    const MainSceneLook look(settings);
    SceneObject::Create("ProgressKeeper")->AddComponent<ProgressKeeper>(assets.Levels);
    engine::Camera* camera = MakeCamera(settings);

    SceneObject* playgroundObject = SceneObject::Create("Playground");
    SceneObject* puzzleRoot = SceneObject::Create("PuzzleRoot", &playgroundObject->GetTransform());
    auto* playground = playgroundObject->AddComponent<PlaygroundController>();
    playground->CreationMode = settings.CreationMode;
    playground->DebugMode = settings.DebugMode;
    playground->LevelTestingMode = settings.LevelTestingMode;
    playground->BoardSizeX = settings.BoardSizeX;
    playground->BoardSizeY = settings.BoardSizeY;
    playground->CenterFragmentTilesY = settings.CenterFragmentTilesY;
    // Must be set, and not null, before look.Build below: the lights take their inactive colour
    // from it and the bevel texture's size depends on its BoardScale.
    playground->PresentationSettings = assets.Presentation;
    playground->MainCamera = camera;
    playground->PuzzleRoot = puzzleRoot;
    playground->PuzzleTileTemplate = MakeTileTemplate(settings, look.MaskingTileMat);
    playground->FragmentTemplate = MakeFragmentTemplate();
    playground->InternalQuadTemplate = MakeInternalQuadTemplate(look.MaskingCenterTileMat);
    playground->FinalImage = MakeFinalImage(playgroundObject->GetTransform(), settings);
    SceneObject::Create("HintGlow", &playgroundObject->GetTransform())->AddComponent<HintGlow>();
    MakePicturePreview(playgroundObject->GetTransform(), settings);

    MakeController<LevelSerializationSystem>("LevelSerializationSystem");
    // Also writes back to the playground: its BevelCamera, FinalTileMat and FinalCenterTileMat are
    // set in here.
    look.Build(*playground);
    // The background counts as having an image only when there are presentation settings and they
    // name a texture.
    MainSceneBackground::Build(UIFactory(assets.UI.get()), *camera,
                               assets.Presentation && !assets.Presentation->BackgroundTexture.empty());
    // Without presentation settings both scales fall back to 1, which leaves sizes as they are.
    MainScenePacking::Build(*MakeController<PackingEngine>("PackingEngine"), settings,
                            assets.Presentation ? assets.Presentation->OutsideBoardScale : 1.0f,
                            assets.Presentation ? assets.Presentation->BoardScale : 1.0f);
    if (!settings.CreationMode)
        MakeKeyboardPlay();
    MakeController<InputManager>("InputManager");
    engine::Canvas* ui = MainSceneUI::Build(assets);
    CreationPanel::Build(assets);
    auto* screenshots = SceneObject::Create("ScreenshotTaker")
                            ->AddComponent<Quill::Plugins::ScreenshotTaker::ScreenshotTaker>();
    screenshots->Settings = assets.Screenshots;
    // The scaler is looked up on the canvas that MainSceneUI::Build returned, so the UI has to
    // exist by now.
    screenshots->ScaledCanvas = ui->GetComponent<engine::CanvasScaler>();
}
