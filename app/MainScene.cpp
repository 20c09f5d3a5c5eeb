#include "app/MainScene.h"

#include "app/GameAssets.h"
#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/GameTile.h"
#include "core/InternalQuad.h"
#include "core/PuzzleTile.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "levels/LevelSerializationSystem.h"
#include "levels/ProgressKeeper.h"
#include "playground/PlaygroundController.h"
#include "presentation/BackBoardController.h"
#include "presentation/BackgroundController.h"
#include "presentation/BoardLightController.h"
#include "presentation/BottomController.h"
#include "presentation/RawCameraController.h"

using engine::SceneObject;

namespace {

constexpr int kFragmentLayer = 9;

// Adds a mesh and a renderer drawing it with a material of its own template.
template <typename T>
T* AddMeshComponent(SceneObject& object, std::shared_ptr<engine::Mesh> mesh,
                    std::shared_ptr<engine::Material> material) {
    auto* filter = object.AddComponent<engine::MeshFilter>();
    filter->SharedMesh = std::move(mesh);
    auto* renderer = object.AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    auto* component = object.AddComponent<T>();
    component->MyMesh = filter;
    component->MyRenderer = renderer;
    return component;
}

SceneObject* MakeTileTemplate(const MainSceneSettings& settings) {
    SceneObject* tile = SceneObject::CreateTemplate("PuzzleTile");
    tile->SetLayer(kFragmentLayer);
    AddMeshComponent<GameTile>(*tile, engine::Mesh::CreateQuad(),
                               std::make_shared<engine::Material>("Unlit/Texture", "Tile"));
    tile->AddComponent<PuzzleTile>();
    tile->AddComponent<engine::BoxCollider>()->Size = settings.TileColliderSize;
    return tile;
}

SceneObject* MakeInternalQuadTemplate() {
    SceneObject* quad = SceneObject::CreateTemplate("InternalQuad");
    quad->SetLayer(kFragmentLayer);
    quad->GetTransform().SetLocalScale({0.1f, 0.1f, 1});
    AddMeshComponent<InternalQuad>(*quad, engine::Mesh::CreateQuad(),
                                   std::make_shared<engine::Material>("Unlit/Texture", "TileCenter"));
    return quad;
}

SceneObject* MakeFragmentTemplate() {
    SceneObject* fragment = SceneObject::CreateTemplate("Fragment");
    fragment->SetLayer(kFragmentLayer);
    fragment->AddComponent<FragmentController>();
    return fragment;
}

engine::Camera* MakeCamera(const MainSceneSettings& settings) {
    SceneObject* object = SceneObject::Create("Main Camera");
    object->GetTransform().SetPosition(settings.CameraPosition);
    auto* camera = object->AddComponent<engine::Camera>();
    camera->OrthographicSize = settings.CameraOrthographicSize;
    return camera;
}

template <typename T>
T* MakeController(const char* name) {
    return SceneObject::Create(name)->AddComponent<T>();
}

engine::MeshRenderer* MakeFinalImage() {
    SceneObject* object = SceneObject::Create("FinalImage");
    object->AddComponent<engine::MeshFilter>()->SharedMesh = engine::Mesh::CreateQuad();
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<engine::Material>("Unlit/Texture", "FinalImage"));
    object->SetActive(false);
    return renderer;
}

} // namespace

void MainScene::Build(const GameAssets& assets) {
    const MainSceneSettings& settings = assets.MainScene;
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
    playground->PresentationSettings = assets.Presentation;
    playground->MainCamera = camera;
    playground->PuzzleRoot = puzzleRoot;
    playground->PuzzleTileTemplate = MakeTileTemplate(settings);
    playground->FragmentTemplate = MakeFragmentTemplate();
    playground->InternalQuadTemplate = MakeInternalQuadTemplate();
    playground->FinalImage = MakeFinalImage();
    playground->FinalTileMat = std::make_shared<engine::Material>("Unlit/Texture", "FinalTile");
    playground->FinalCenterTileMat = std::make_shared<engine::Material>("Unlit/Texture", "FinalCenterTile");
    playground->BevelCamera = MakeController<RawCameraController>("BevelCamera");

    MakeController<LevelSerializationSystem>("LevelSerializationSystem");
    MakeController<BackBoardController>("BackBoard");
    MakeController<BoardLightController>("BoardLight");
    MakeController<BottomController>("Bottom");
    MakeController<BackgroundController>("Background");
    MakeController<PackingEngine>("PackingEngine");
}
