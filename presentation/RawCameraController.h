#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/OrderedMap.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/render/MeshRenderer.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class RenderTexture;
class SceneObject;
class Texture;
} // namespace engine
class FragmentController;

// One camera of the bevel pass. For each fragment in turn it stages the fragment alone in front of
// its camera with substitute materials, renders it, puts everything back and pastes the image into
// its output texture at the fragment's home cells, so the output is laid out over the board.
class RawCameraController : public engine::Behaviour<RawCameraController> {
public:
    engine::Ref<engine::Camera> MyCamera;
    // Its camera renders each fragment just before this one's.
    engine::Ref<RawCameraController> PreviousCameraController;
    // None: every fragment at once, at its home cells, without substitute materials.
    engine::Ref<FragmentController> SingleFragment;
    std::shared_ptr<engine::RenderTexture> NonBeveledTexture;
    // Cloned into the substitute materials.
    std::shared_ptr<engine::Material> SwapMaterialForBorder;
    bool SwapCenterMaterial = false;
    std::shared_ptr<engine::RenderTexture> OutputRenderTexture;
    std::shared_ptr<engine::Material> OutputRenderTextureMaterial;

    RawCameraController() { m_CachedMaterials.reserve(100); }
    RawCameraController(const RawCameraController&) = default;

    // Bakes every fragment of the playground into the output texture.
    void RenderAllFragments();
    void SetFragment(FragmentController* newFragment) { SingleFragment = newFragment; }
    // Draws source over the whole of destination through material, its texture coordinates scaled
    // and then offset.
    static void Blit(const engine::Texture& source, engine::RenderTexture* destination,
                     engine::Material& material, engine::Vector2 scale, engine::Vector2 offset);

    // Substitute materials not in use, kept for the next render.
    const std::vector<std::shared_ptr<engine::Material>>& CachedMaterials() const {
        return m_CachedMaterials;
    }

protected:
    void Start() override;
    // Stages the fragment (or all fragments) in front of the camera.
    void OnPreCull() override;
    // Puts back what the staging changed.
    void OnPostRender() override;
    // Pastes the image into the output texture at the fragment's home cells.
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) override;
    bool HasRenderImage() const override { return true; }

private:
    void ReleaseStagingImages();
    void StageSingleFragment(FragmentController& fragment);
    void StageAllFragments();
    void SubstituteMaterials(FragmentController& fragment);
    void RestoreMaterials(FragmentController& fragment);
    void RestoreTransforms();
    std::shared_ptr<engine::Material> TakeSubstitute();

    engine::OrderedMap<engine::Ref<FragmentController>, engine::Vector3> m_OriginalPositions;
    engine::OrderedMap<engine::Ref<FragmentController>, engine::Vector3> m_OriginalScales;
    engine::OrderedMap<engine::Ref<engine::MeshRenderer>, engine::MeshRenderer::MaterialState>
        m_OriginalMaterials;
    std::vector<std::shared_ptr<engine::Material>> m_CachedMaterials;
    // What the staging switched off, so that restoring switches on only that: a centre that was
    // already inactive (one being destroyed this frame) stays so.
    std::vector<engine::Ref<engine::MeshRenderer>> m_SwitchedOffBevels;
    std::vector<engine::Ref<engine::SceneObject>> m_HiddenCenters;
};
