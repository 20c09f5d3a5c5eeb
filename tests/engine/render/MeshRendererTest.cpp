/*
 * Checks how a renderer moves between a shared material and a copy of its own. GetMaterial() makes
 * the copy on first use and then keeps returning it, SetSharedMaterial() puts another material in
 * its place, and a saved state brings the earlier copy back. The materials carry a null shader, as
 * only names and addresses are compared.
 */
#include "support/EngineTest.h"

#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using engine::Material;
using engine::MeshRenderer;

using MeshRendererTest = EngineTest;

TEST_F(MeshRendererTest, FirstChangeCopiesTheSharedMaterialOnce) {
    auto shared = std::make_shared<Material>(std::shared_ptr<engine::Shader>(), "Tile");
    auto* renderer = engine::SceneObject::Create("A")->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(shared);
    Material& copy = renderer->GetMaterial();
    EXPECT_EQ(copy.Name, "Tile (Instance)");
    EXPECT_NE(&copy, shared.get());
    EXPECT_EQ(&renderer->GetMaterial(), &copy) << "later changes go to the same copy";
    EXPECT_EQ(shared->Name, "Tile");
}

TEST_F(MeshRendererTest, ASharedMaterialIsDrawnAsItIsUntilChanged) {
    auto final = std::make_shared<Material>(std::shared_ptr<engine::Shader>(), "FinalTile");
    auto* renderer = engine::SceneObject::Create("A")->AddComponent<MeshRenderer>();
    // Called only for its effect: the renderer has already been asked for its own material when
    // the shared one arrives, and that must not hide the new one.
    renderer->GetMaterial();
    renderer->SetSharedMaterial(final);
    EXPECT_EQ(renderer->SharedMaterial(), final);
    EXPECT_EQ(renderer->GetMaterial().Name, "FinalTile (Instance)");
}

TEST_F(MeshRendererTest, ARestoredOwnCopyIsNotCopiedAgain) {
    auto* renderer = engine::SceneObject::Create("A")->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<Material>(std::shared_ptr<engine::Shader>(), "Tile"));
    Material* own = &renderer->GetMaterial();
    // Saved before the substitute is set, as the state must hold the copy that own points to.
    MeshRenderer::MaterialState saved = renderer->SaveMaterialState();
    renderer->SetSharedMaterial(std::make_shared<Material>(std::shared_ptr<engine::Shader>(), "Substitute"));
    renderer->RestoreMaterialState(saved);
    EXPECT_EQ(&renderer->GetMaterial(), own);
    EXPECT_EQ(own->Name, "Tile (Instance)");
}
