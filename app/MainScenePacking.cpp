#include "app/MainScenePacking.h"

#include "app/MainSceneSettings.h"
#include "authoring/PackingEngine.h"
#include "core/GameLayers.h"
#include "engine/HardwareThreads.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kWallThickness = 1;

void MakeWall(engine::Transform& parent, const char* name, Vector3 center, Vector3 size) {
    SceneObject* wall = SceneObject::Create(name, &parent);
    wall->SetLayer(GameLayers::PackingArea);
    wall->GetTransform().SetPosition(center);
    wall->AddComponent<engine::BoxCollider>()->Size = size;
}

// Packed copies meet only each other and the packing area's walls.
void SetPackedCopyCollisions() {
    for (int layer = 0; layer < 32; ++layer)
        engine::Physics::IgnoreLayerCollision(GameLayers::PackedCopies, layer,
                                              layer != GameLayers::PackedCopies &&
                                                  layer != GameLayers::PackingArea);
}

} // namespace

void MainScenePacking::Build(PackingEngine& packing, const MainSceneSettings& s, float outsideBoardScale,
                             float boardScale) {
    SceneObject* area = SceneObject::Create("PackingArea");
    SceneObject* root = SceneObject::Create("PackingFragmentsRoot", &area->GetTransform());
    root->GetTransform().SetLocalScale({outsideBoardScale, outsideBoardScale, outsideBoardScale});
    SceneObject* spawn = SceneObject::Create("PackingSpawnPosition", &area->GetTransform());
    spawn->GetTransform().SetPosition(s.PackingSpawnPosition);

    engine::Transform& walls = SceneObject::Create("PackingWalls", &area->GetTransform())->GetTransform();
    float half = s.PackingInnerWidth * 0.5f;
    float wallMiddle = s.PackingFloorTop + s.PackingWallHeight * 0.5f;
    MakeWall(walls, "Floor", {0, s.PackingFloorTop - kWallThickness * 0.5f, 0},
             {s.PackingInnerWidth + 2 * kWallThickness, kWallThickness, 1});
    MakeWall(walls, "LeftWall", {-half - kWallThickness * 0.5f, wallMiddle, 0},
             {kWallThickness, s.PackingWallHeight, 1});
    MakeWall(walls, "RightWall", {half + kWallThickness * 0.5f, wallMiddle, 0},
             {kWallThickness, s.PackingWallHeight, 1});

    packing.PackingFragmentsRoot = root;
    packing.PackingSpawnPosition = spawn;
    packing.PackingPhysicsMaterial = std::make_shared<engine::PhysicMaterial>(
        engine::PhysicMaterial{s.PackingFriction, s.PackingBounciness});
    // The game's own camera and layout, also when the creation view shows the board otherwise.
    StartLayoutFit::Settings& layout = packing.PlayLayout.Values;
    layout.BoardSizeX = s.BoardSizeX;
    layout.BoardSizeY = s.BoardSizeY;
    layout.BoardScale = boardScale;
    layout.OutsideBoardScale = outsideBoardScale;
    layout.CameraHalfHeight = s.CameraOrthographicSize;
    layout.CameraCentre = {s.CameraPosition.x, s.CameraPosition.y};
    layout.CenterFragmentTilesY = s.CenterFragmentTilesY;
    packing.Threads = s.PackingThreads;
    // The player's photo always becomes a puzzle, and soon: the heaps asked for, at the largest
    // field size, then a grid.
    if (!s.CreationMode) {
        packing.AttemptsPerField = s.PackingPhotoAttempts;
        packing.Fields = 1;
        packing.FirstFieldSize = PackingEngine::kMaxFieldSize - 1;
        packing.LayOutWhenNoHeap = true;
    }
    // The authoring tool may hold its frame; the game goes on drawing while it packs, and where
    // there are no threads it packs a slice of each frame.
    if (engine::HardwareThreads() == 1)
        packing.SearchPacing = PackingEngine::Pacing::FrameSlices;
    else if (!s.CreationMode && s.PackingInBackground)
        packing.SearchPacing = PackingEngine::Pacing::InBackground;
    engine::Physics::SetGravity(s.PackingGravity);
    SetPackedCopyCollisions();
}
