/*
 * Bakes the board's fragments into one output texture, rendering them one at a time with up to two
 * cameras. RenderAllFragments clears the output, then selects each fragment on both controllers
 * and renders the previous camera first. OnPreCull moves the fragment to its local origin and
 * swaps materials, OnRenderImage pastes the picture at the home cells, and OnPostRender undoes the
 * staging. These callbacks share SingleFragment and the saved originals, so the selection must not
 * change between staging and OnPostRender.
 */
#include "presentation/RawCameraController.h"

#include "core/GameLayers.h"

#include "core/Board.h"
#include "core/FragmentController.h"
#include "core/InternalQuad.h"
#include "engine/SceneObject.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

#include <cmath>

using engine::MeshRenderer;
using engine::Vector2;
using engine::Vector3;

namespace {

// Matched exactly, suffix included: a renderer whose material has another name keeps that material
// and stays enabled.
constexpr const char* kTileMaterial = "MaskingTileMat (Instance)";
constexpr const char* kBevelMaterial = "MaskingTileBevelMat (Instance)";
constexpr const char* kCenterMaterial = "MaskingCenterTileMat (Instance)";
// Fragments are pasted over this: grey, so that a shading bake is neutral, and transparent.
constexpr engine::Color kOutputClearColor{0.5f, 0.5f, 0.5f, 0};

bool DrawsWith(const MeshRenderer& renderer, const char* materialName) {
    return renderer.SharedMaterial() && renderer.SharedMaterial()->Name == materialName;
}

// The columns (or rows) a fragment of that extent spans; a half rounds to the even neighbour.
int Span(float extent) {
    // An extent of 2 gives 3 columns; 2.5 also gives 3, while 3.5 gives 5.
    return static_cast<int>(std::nearbyint(extent)) + 1;
}

InternalQuad* ClosedCenterOf(const MeshRenderer& renderer) {
    InternalQuad* center = renderer.GetComponent<InternalQuad>();
    return center && center->CompletelyClosed ? center : nullptr;
}

engine::GraphicsDevice* CurrentDevice() {
    engine::GraphicsContext* context = engine::GraphicsContext::Current();
    return context ? &context->Device() : nullptr;
}

} // namespace

void RawCameraController::Start() {
    if (const Board* board = Board::ActiveInstance()) {
        // On a board without fragments SingleFragment keeps its value; if that is none, OnPreCull
        // stages the whole board.
        std::vector<FragmentController*> fragments = board->Fragments();
        if (!fragments.empty())
            SingleFragment = fragments.front();
    }
}

void RawCameraController::RenderAllFragments() {
    if (engine::GraphicsDevice* device = CurrentDevice(); device && OutputRenderTexture) {
        // The clear comes once, before the loop, so each fragment's paste adds to those before it;
        // the former render target is put back afterwards.
        engine::RenderTexture* previous = device->RenderTarget();
        device->SetRenderTarget(OutputRenderTexture.get());
        device->Clear(true, true, kOutputClearColor);
        device->SetRenderTarget(previous);
    }
    const Board* board = Board::ActiveInstance();
    if (!board)
        return;
    for (FragmentController* fragment : board->Fragments()) {
        // Both controllers get the same fragment because each stages its own SingleFragment. The
        // last one stays selected after the loop.
        if (PreviousCameraController)
            PreviousCameraController->SingleFragment = fragment;
        SingleFragment = fragment;
        if (PreviousCameraController && PreviousCameraController->MyCamera)
            PreviousCameraController->MyCamera->Render();
        if (MyCamera)
            MyCamera->Render();
    }
    ReleaseStagingImages();
}

// Only the output is read once the pass is over: the cameras' own images and the temporaries they
// drew through (about 10 MiB of a 1080 x 1920 window) are made again at the next level's start.
void RawCameraController::ReleaseStagingImages() {
    for (RawCameraController* controller : {this, PreviousCameraController.Get()})
        if (controller && controller->MyCamera && controller->MyCamera->TargetTexture)
            controller->MyCamera->TargetTexture->Release();
    engine::RenderTexture::ClearTemporaryPool();
}

void RawCameraController::OnPreCull() {
    const Board* board = Board::ActiveInstance();
    if (!board)
        return;
    // The view grows with the board's width: 6 columns at zoom 1 give a size of 7 * 0.5 = 3.5.
    // OnRenderImage divides by the same n + 1, so the two must change together.
    const float n = static_cast<float>(board->BoardSizeX);
    if (MyCamera)
        MyCamera->OrthographicSize = board->Zoom() * (n + 1) * 0.5f;
    m_OriginalPositions.Clear();
    m_OriginalScales.Clear();
    if (FragmentController* fragment = SingleFragment.Get())
        StageSingleFragment(*fragment);
    else
        StageAllFragments();
}

void RawCameraController::StageSingleFragment(FragmentController& fragment) {
    engine::Transform& transform = fragment.GetTransform();
    // Position and scale are saved before they are overwritten. x and y become 0 because the paste
    // in OnRenderImage expects the fragment in the middle of the image; z is kept.
    m_OriginalPositions.Set(&fragment, transform.LocalPosition());
    m_OriginalScales.Set(&fragment, transform.LocalScale());
    transform.SetLocalPosition({0, 0, transform.LocalPosition().z});
    transform.SetLocalScale(Vector3::One());
    // The former layers are not saved: OnPostRender puts the whole hierarchy on
    // GameLayers::Fragments.
    fragment.GetSceneObject().SetLayerRecursively(GameLayers::BevelStaging);
    SubstituteMaterials(fragment);
}

void RawCameraController::StageAllFragments() {
    const Board& board = Board::RequiredActiveInstance();
    // Integer halves: a board 7 wide is shifted by 3, so a fragment with final x 5 is staged at 2.
    const int halfX = board.BoardSizeX / 2, halfY = board.BoardSizeY / 2;
    for (FragmentController* fragment : board.Fragments()) {
        engine::Transform& transform = fragment->GetTransform();
        m_OriginalPositions.Set(fragment, transform.LocalPosition());
        m_OriginalScales.Set(fragment, transform.LocalScale());
        const Vector3 f = fragment->ComputeCenteredFinalPosition();
        transform.SetLocalPosition({f.x - static_cast<float>(halfX), f.y - static_cast<float>(halfY), f.z});
        transform.SetLocalScale(Vector3::One());
        fragment->GetSceneObject().SetLayerRecursively(GameLayers::BevelStaging);
    }
}

void RawCameraController::SubstituteMaterials(FragmentController& fragment) {
    // RestoreMaterials must run between two calls, since the states saved by the previous staging
    // are discarded here.
    m_OriginalMaterials.Clear();
    const Board& board = Board::RequiredActiveInstance();
    const Vector3 size = fragment.ComputeSize();
    const int w = Span(size.x), h = Span(size.y);
    // The halves mark odd spans: extents of 2 and 1 span 3 by 2 cells, which on a board 6 wide
    // gives {7, 0.5, 0, 0}.
    const engine::Vector4 p{static_cast<float>(board.BoardSizeX + 1), static_cast<float>(w % 2) * 0.5f,
                            static_cast<float>(h % 2) * 0.5f, 0};
    for (MeshRenderer* renderer : fragment.GetSceneObject().GetComponentsInChildren<MeshRenderer>(true)) {
        if (DrawsWith(*renderer, kBevelMaterial) && renderer->Enabled()) {
            renderer->SetEnabled(false);
            m_SwitchedOffBevels.emplace_back(renderer);
        }
        // Decided while the renderer still has its own material. Without SwapMaterialForBorder
        // nothing is swapped, but bevels and closed centres are still switched off.
        const bool swap = DrawsWith(*renderer, kTileMaterial) ||
                          (SwapCenterMaterial && DrawsWith(*renderer, kCenterMaterial));
        if (swap && SwapMaterialForBorder) {
            // The state is saved and _MainTex read while the original is still assigned. A reused
            // substitute carries the values of its last renderer, so texture and vector are both
            // set each time.
            m_OriginalMaterials.Set(renderer, renderer->SaveMaterialState());
            std::shared_ptr<engine::Material> substitute = TakeSubstitute();
            substitute->SetTexture("_MainTex", renderer->SharedMaterial()->GetTexture("_MainTex"));
            const bool isCenter = renderer->GetComponent<InternalQuad>() != nullptr;
            substitute->SetVector("_BoardSizeTileOffset", {p.x, p.y, p.z, isCenter ? 1.0f : 0.0f});
            renderer->SetSharedMaterial(std::move(substitute));
        }
        if (SwapCenterMaterial)
            if (InternalQuad* closed = ClosedCenterOf(*renderer);
                closed && closed->GetSceneObject().ActiveSelf()) {
                closed->GetSceneObject().SetActive(false);
                m_HiddenCenters.emplace_back(&closed->GetSceneObject());
            }
    }
}

// Takes from the back of the cache and clones only when it is empty. Starting empty, a fragment
// with 4 swaps makes 4 clones; a following one with 6 reuses those and makes 2 more. The caller
// has checked that SwapMaterialForBorder is set.
std::shared_ptr<engine::Material> RawCameraController::TakeSubstitute() {
    if (m_CachedMaterials.empty())
        return std::make_shared<engine::Material>(*SwapMaterialForBorder);
    std::shared_ptr<engine::Material> material = std::move(m_CachedMaterials.back());
    m_CachedMaterials.pop_back();
    return material;
}

void RawCameraController::OnPostRender() {
    if (FragmentController* fragment = SingleFragment.Get()) {
        RestoreTransforms();
        fragment->GetSceneObject().SetLayerRecursively(GameLayers::Fragments);
        RestoreMaterials(*fragment);
    } else {
        // Works from the fragments recorded at staging, not the board's present list, and skips
        // those gone since. StageAllFragments swaps no materials, so none are restored.
        RestoreTransforms();
        for (const auto& entry : m_OriginalPositions)
            if (FragmentController* staged = entry.Key.Get())
                staged->GetSceneObject().SetLayerRecursively(GameLayers::Fragments);
    }
    m_OriginalScales.Clear();
    m_OriginalPositions.Clear();
}

void RawCameraController::RestoreTransforms() {
    for (const auto& entry : m_OriginalPositions)
        if (FragmentController* fragment = entry.Key.Get())
            fragment->GetTransform().SetLocalPosition(entry.Value);
    for (const auto& entry : m_OriginalScales)
        if (FragmentController* fragment = entry.Key.Get())
            fragment->GetTransform().SetLocalScale(entry.Value);
}

void RawCameraController::RestoreMaterials(FragmentController& fragment) {
    for (MeshRenderer* renderer : fragment.GetSceneObject().GetComponentsInChildren<MeshRenderer>(true))
        if (MeshRenderer::MaterialState* saved = m_OriginalMaterials.Find(renderer)) {
            // The substitute must be collected before the state is restored; afterwards
            // SharedMaterial would be the original, and a later render would overwrite it as a
            // substitute.
            m_CachedMaterials.push_back(renderer->SharedMaterial());
            renderer->RestoreMaterialState(*saved);
        }
    for (const auto& bevel : m_SwitchedOffBevels)
        if (bevel)
            bevel->SetEnabled(true);
    for (const auto& center : m_HiddenCenters)
        if (center)
            center->SetActive(true);
    m_SwitchedOffBevels.clear();
    m_HiddenCenters.clear();
    m_OriginalMaterials.Clear();
}

void RawCameraController::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) {
    const Board* board = Board::ActiveInstance();
    // Without a single fragment nothing is pasted, but the image still goes on to destination
    // below.
    if (OutputRenderTexture && SingleFragment && OutputRenderTextureMaterial && board) {
        const float n = static_cast<float>(board->BoardSizeX);
        const float m = static_cast<float>(board->BoardSizeY);
        const Vector3 f = SingleFragment->ComputeCenteredFinalPosition();
        // Output coordinates are mapped back into the image, whose centre 0.5 holds the fragment.
        // With n = 6 and f.x = 5 the scale is 6/7 and the offset -2/7, so 0.5 is reached at output
        // 5.5/6, the middle of the sixth column.
        Blit(source, OutputRenderTexture.get(), *OutputRenderTextureMaterial, {n / (n + 1), n / (n + 1)},
             {-(f.x - n * 0.5f) / (n + 1), -(f.y - m * 0.5f) / (n + 1)});
    }
    if (engine::GraphicsDevice* device = CurrentDevice())
        device->Blit(source, destination);
}

void RawCameraController::Blit(const engine::Texture& source, engine::RenderTexture* destination,
                               engine::Material& material, Vector2 scale, Vector2 offset) {
    material.SetMainTextureScale(scale);
    material.SetMainTextureOffset(offset);
    // The device binds source as the main texture and draws one quad over the whole target, 0 … 1
    // in both axes with matching texture coordinates, then restores the render target.
    if (engine::GraphicsDevice* device = CurrentDevice())
        device->Blit(source, destination, &material);
}
