/*
 * Creates the materials, render textures and helper objects that give the board its look. The
 * constructor registers the shaders and makes the masking materials for the tile templates; Build
 * then adds the back board, the lights, the bottom plate with its corners and the bevel pass
 * around a playground that is already configured. The bevel pass chains two cameras through render
 * textures, and its result reaches the screen through the final tile materials. Most sizes, depths
 * and colours come from the settings kept in m_Settings.
 */
#include "app/MainSceneLook.h"

#include "core/GameLayers.h"

#include "engine/Screen.h"

#include <algorithm>
#include <cmath>

#include "core/GameTile.h"
#include "core/PresentationSettings.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "playground/PlaygroundController.h"
#include "presentation/BackBoardController.h"
#include "presentation/BackQuad.h"
#include "presentation/BoardLightController.h"
#include "presentation/BottomController.h"
#include "presentation/GameShaders.h"
#include "presentation/LightQuad.h"
#include "presentation/RawCameraController.h"

using engine::Material;
using engine::SceneObject;

namespace {

// The outline the end animation starts its fade from: width 0.02 cells, shadow 0.2, full bevel.
constexpr engine::Vector4 kOutlineAtRest{0.02f, 0.2f, 1, 0};
// The bevel cameras stand in front of the fragments' parent.
constexpr float kBevelCameraZ = -10;

// Any blend but Opaque moves the material to the transparent queue and turns depth writes off. A
// caller that wants blending with depth has to turn DepthWrite on again afterwards, as the
// constructor does for the masking materials.
std::shared_ptr<Material> MakeMaterial(const char* shader, const char* name, engine::BlendMode blend) {
    auto material = std::make_shared<Material>(std::string(shader), name);
    material->Blend = blend;
    if (blend != engine::BlendMode::Opaque) {
        material->RenderQueue = Material::kTransparentQueue;
        material->DepthWrite = false;
    }
    return material;
}

engine::Vector4 AsVector(engine::Color color) {
    return {color.r, color.g, color.b, color.a};
}

// The z is local to the parent, so the layers keep their order in depth when the playground moves.
SceneObject* MakeChild(const char* name, engine::Transform& parent, float z) {
    SceneObject* object = SceneObject::Create(name, &parent);
    object->GetTransform().SetLocalPosition({0, 0, z});
    return object;
}

// The material is shared, not cloned here: the four corners all pass the same one, and a caller
// that keeps its pointer can still change it later.
engine::MeshRenderer* AddMesh(SceneObject& object, std::shared_ptr<engine::Mesh> mesh,
                              std::shared_ptr<Material> material) {
    object.AddComponent<engine::MeshFilter>()->SharedMesh = std::move(mesh);
    auto* renderer = object.AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
}

// A board-shading quad template: mesh, renderer, the GameTile that writes its channels, and Q.
template <typename Q>
SceneObject* MakeShadingTemplate(const char* name, std::shared_ptr<Material> material, float size) {
    SceneObject* quad = SceneObject::CreateTemplate(name);
    // The quad is scaled evenly in cells: 1 for the back board covers a whole cell, while the
    // lights use LightSize.
    quad->GetTransform().SetLocalScale({size, size, 1});
    engine::MeshRenderer* renderer = AddMesh(*quad, engine::Mesh::CreateQuad(), std::move(material));
    auto* tile = quad->AddComponent<GameTile>();
    tile->OnValidate();
    quad->AddComponent<Q>()->MyRenderer = renderer;
    return quad;
}

// A corner quad whose texture coordinates put (0, 0) at the board's outer corner.
std::shared_ptr<engine::Mesh> CornerMesh(bool flipX, bool flipY) {
    auto mesh = engine::Mesh::CreateQuad();
    std::vector<engine::Vector2> uv = mesh->Uv();
    // Mirrors the chosen axes: with flipY alone, (0, 1) becomes (0, 0) and (0, 0) becomes (0, 1).
    // The vertices stay as they are, so the quad does not turn over.
    for (engine::Vector2& t : uv)
        t = {flipX ? 1 - t.x : t.x, flipY ? 1 - t.y : t.y};
    mesh->SetUv(std::move(uv));
    return mesh;
}

// Makes a square target. The two camera views ask for 24 depth bits, since fragments are drawn
// into them; the two textures that only receive a paste need none.
std::shared_ptr<engine::RenderTexture> MakeTarget(const char* name, int size, int depthBits) {
    auto texture = engine::RenderTexture::Create(size, size, depthBits);
    texture->Name = name;
    return texture;
}

RawCameraController* MakeBevelCamera(const char* name, engine::Transform& parent, engine::Color clearColor,
                                     std::shared_ptr<engine::RenderTexture> target) {
    SceneObject* object = MakeChild(name, parent, kBevelCameraZ);
    auto* camera = object->AddComponent<engine::Camera>();
    // Sees the staging layer alone, the one layer the main camera leaves out.
    camera->CullingMask = 1u << GameLayers::BevelStaging;
    camera->BackgroundColor = clearColor;
    camera->TargetTexture = std::move(target);
    // Rendered on demand by the pass, never by itself.
    camera->SetEnabled(false);
    auto* controller = object->AddComponent<RawCameraController>();
    controller->MyCamera = camera;
    controller->SwapCenterMaterial = true;
    return controller;
}

} // namespace

// Makes only what the tile templates need, because they are built before the playground is ready
// for Build.
MainSceneLook::MainSceneLook(const MainSceneSettings& settings) : m_Settings(settings) {
    // Comes first, so that the shaders are known by the time a material names one.
    GameShaders::RegisterAll();
    MaskingTileMat = MakeMaterial(GameShaders::kMaskingTile, "MaskingTileMat", engine::BlendMode::AlphaBlend);
    // MakeMaterial turned this off for the blended material; the tiles need it on so that they
    // still hide each other by depth.
    MaskingTileMat->DepthWrite = true;
    // Despite the name the vector holds more than a width: shadow and bevel strength travel in its
    // other components.
    MaskingTileMat->SetVector("_OutlineWidth", kOutlineAtRest);
    MaskingTileMat->SetVector("_OutlineColor", AsVector(settings.OutlineColor));
    MaskingCenterTileMat =
        MakeMaterial(GameShaders::kMaskingCenter, "MaskingCenterTileMat", engine::BlendMode::AlphaBlend);
    MaskingCenterTileMat->DepthWrite = true;
    MaskingCenterTileMat->SetFloat("_ColorMultiplier", 1);
}

// The playground must already have its board size and PresentationSettings, which the lights and
// the bevel pass read.
void MainSceneLook::Build(PlaygroundController& playground) const {
    MakeBackBoard(playground);
    MakeLights(playground);
    MakeBottom(playground);
    MakeBevelPass(playground);
}

void MainSceneLook::MakeBackBoard(PlaygroundController& playground) const {
    auto* controller = SceneObject::Create("BackBoard")->AddComponent<BackBoardController>();
    controller->BackBoardRoot = MakeChild("BackBoardRoot", playground.GetTransform(), m_Settings.BackBoardZ);
    controller->BackQuadTemplate = MakeShadingTemplate<BackQuad>(
        "BackQuad", MakeMaterial(GameShaders::kBackQuad, "BackQuadMat", engine::BlendMode::AlphaBlend), 1);
}

void MainSceneLook::MakeLights(PlaygroundController& playground) const {
    auto* controller = SceneObject::Create("BoardLight")->AddComponent<BoardLightController>();
    // The field is called BackBoardRoot here too, but it gets a root of its own, so the lights can
    // lie at a different depth from the back board.
    controller->BackBoardRoot = MakeChild("LightsRoot", playground.GetTransform(), m_Settings.LightsZ);
    auto material = MakeMaterial(GameShaders::kLight, "LightMat", engine::BlendMode::AlphaBlend);
    material->SetColor(playground.PresentationSettings->LightInactiveColor);
    SceneObject* light =
        MakeShadingTemplate<LightQuad>("LightQuad", std::move(material), m_Settings.LightSize);
    // A light shows once a fragment is over it.
    light->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    controller->BackQuadTemplate = light;
}

// Builds the plate under the board and its four corners. The controller receives the same material
// that the plate is drawn with, so a change to BottomMaterial shows on the plate at once.
void MainSceneLook::MakeBottom(PlaygroundController& playground) const {
    auto* controller = SceneObject::Create("Bottom")->AddComponent<BottomController>();
    auto plateMaterial = MakeMaterial(GameShaders::kPlate, "BottomMat", engine::BlendMode::Opaque);
    plateMaterial->SetColor(m_Settings.PlateColor);
    plateMaterial->SetFloat("_Saturation", m_Settings.PlateSaturation);
    SceneObject* plate = MakeChild("BottomQuad", playground.GetTransform(), m_Settings.PlateZ);
    AddMesh(*plate, engine::Mesh::CreateQuad(), plateMaterial);
    controller->BottomQuad = plate;
    controller->BottomMaterial = plateMaterial;
    auto cornerMaterial = MakeMaterial(GameShaders::kCorner, "CornerMat", engine::BlendMode::AlphaBlend);
    cornerMaterial->SetColor(m_Settings.CornerColor);
    // Each pair is flipX, flipY, in the order of the names below. The quad's top left has the
    // coordinates (0, 1), so it needs flipY to reach (0, 0); the top right (1, 1) needs both, the
    // bottom right (1, 0) needs flipX, and the bottom left is there already.
    const bool flips[4][2] = {{false, true}, {true, true}, {true, false}, {false, false}};
    const char* names[4] = {"CornerTopLeft", "CornerTopRight", "CornerBottomRight", "CornerBottomLeft"};
    for (int i = 0; i < 4; ++i) {
        SceneObject* corner = MakeChild(names[i], playground.GetTransform(), m_Settings.CornerZ);
        corner->GetTransform().SetLocalScale({m_Settings.CornerSize, m_Settings.CornerSize, 1});
        controller->CornerQuads.emplace_back(
            AddMesh(*corner, CornerMesh(flips[i][0], flips[i][1]), cornerMaterial));
    }
}

// The bake needs about as many texels per cell as the screen shows at the start of a level; more
// only costs time at every level start (the bake runs on the GPU, on llvmpipe the CPU). The
// setting is the largest size used.
int MainSceneLook::BevelTextureSize(int maximum, const PlaygroundController& playground) const {
    // The camera shows twice its orthographic size in height. On a screen 960 pixels high, with a
    // size of 6 and a BoardScale of 1, a cell is 960 / 12 = 80 pixels.
    float pixelsPerCell = static_cast<float>(engine::Screen::Height()) /
                          (2 * m_Settings.CameraOrthographicSize) *
                          playground.PresentationSettings->BoardScale;
    // One cell more than the board's width leaves a margin: 6 cells at 80 pixels ask for 7 * 80 =
    // 560 texels.
    int wanted = static_cast<int>(std::ceil(pixelsPerCell * static_cast<float>(playground.BoardSizeX + 1)));
    // Doubles from 64 until the wish or the maximum is reached: 560 gives 1024 when the maximum
    // allows it, and 512 when the maximum is 512.
    int size = 64;
    while (size < wanted && size < maximum)
        size *= 2;
    // Needed when the maximum is no power of two, or below 64: with 700 the loop goes from 512 to
    // 1024, and this brings it back to 700.
    return std::min(size, maximum);
}

// The first camera draws each fragment's silhouette (and pastes it into a board-wide mask); the
// second reads that image of the same view to bake the bevel and the distance to the outline,
// which the final materials read at each tile's home cell.
void MainSceneLook::MakeBevelPass(PlaygroundController& playground) const {
    engine::Transform& parent = playground.GetTransform();
    const int bakeSize = BevelTextureSize(m_Settings.BakeTextureSize, playground);
    // The mask makes do with half the bake's resolution, so a bake of 512 gets a mask of 256,
    // unless the setting is lower. The 32 keeps a very small bake from shrinking the mask further.
    const int maskSize = std::min(m_Settings.MaskTextureSize, std::max(32, bakeSize / 2));
    auto mask = MakeTarget("BevelMask", maskSize, 0);
    auto baked = MakeTarget("BevelBaked", bakeSize, 0);

    // Kept in a variable because it has two users: the mask camera draws into it and the bake
    // material samples it.
    auto maskView = MakeTarget("BevelMaskView", maskSize, 24);
    RawCameraController* maskCamera = MakeBevelCamera("BevelMaskCamera", parent, {0, 0, 0, 0}, maskView);
    maskCamera->SwapMaterialForBorder =
        MakeMaterial(GameShaders::kSilhouette, "Silhouette", engine::BlendMode::Opaque);
    maskCamera->OutputRenderTexture = mask;
    maskCamera->OutputRenderTextureMaterial =
        MakeMaterial("Hidden/Blit", "MaskPaste", engine::BlendMode::Opaque);

    // The clear colour's alpha is 0 and the paste below blends by alpha, so texels that no
    // fragment covers leave what is already in the baked texture. An opaque paste would wipe the
    // fragments baked before.
    RawCameraController* bevelCamera =
        MakeBevelCamera("BevelCamera", parent, {0.5f, 0.5f, 0.5f, 0}, MakeTarget("BevelView", bakeSize, 24));
    auto bake = MakeMaterial(GameShaders::kBevelBake, "BevelBake", engine::BlendMode::Opaque);
    bake->SetTexture("_MaskTex", maskView);
    bake->SetFloat("_BevelWidth", m_Settings.BevelWidth);
    bake->SetFloat("_BevelStrength", m_Settings.BevelStrength);
    bevelCamera->SwapMaterialForBorder = bake;
    // Links the two passes: the mask camera's view has to be drawn before the bake samples it, or
    // the bake would read the previous fragment's silhouette.
    bevelCamera->PreviousCameraController = maskCamera;
    bevelCamera->NonBeveledTexture = maskView;
    bevelCamera->OutputRenderTexture = baked;
    bevelCamera->OutputRenderTextureMaterial =
        MakeMaterial("Hidden/Blit", "BakePaste", engine::BlendMode::AlphaBlend);
    // The playground gets only the second camera; the first is reached through
    // PreviousCameraController.
    playground.BevelCamera = bevelCamera;

    playground.FinalTileMat =
        MakeMaterial(GameShaders::kFinalTile, "FinalTileMat", engine::BlendMode::Opaque);
    playground.FinalCenterTileMat =
        MakeMaterial(GameShaders::kFinalCenter, "FinalCenterTileMat", engine::BlendMode::Opaque);
    // Both final materials hold the one baked texture itself, so later bakes into it show without
    // setting it again. They start from the same outline as the masking tiles, which avoids a jump
    // when the materials are exchanged.
    for (Material* material : {playground.FinalTileMat.get(), playground.FinalCenterTileMat.get()}) {
        material->SetTexture("_BakedTex", baked);
        material->SetVector("_OutlineWidth", kOutlineAtRest);
        material->SetVector("_OutlineColor", AsVector(m_Settings.OutlineColor));
    }
}
