/*
 * Builds a small object tree on one layer, moves one branch to another layer and checks which
 * objects changed.
 */
#include "support/EngineTest.h"

#include "engine/SceneObject.h"

using namespace engine;

namespace {

class LayerTest : public EngineTest {};

} // namespace

// The subtree below the object takes the layer, inactive parts too; its parent and siblings keep theirs.
TEST_F(LayerTest, ALayerSetRecursivelyReachesTheWholeSubtreeOnly) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* fragment = SceneObject::Create("Fragment", &root->GetTransform());
    SceneObject* sibling = SceneObject::Create("Sibling", &root->GetTransform());
    SceneObject* tile = SceneObject::Create("Tile", &fragment->GetTransform());
    SceneObject* corner = SceneObject::Create("Corner", &tile->GetTransform());
    // Only the tile is switched off, but that makes the corner below it inactive as well, so the
    // recursive call has to pass through an inactive parent to reach it.
    tile->SetActive(false);
    // A common starting layer of 9 makes an object that was wrongly changed, or missed, stand out.
    for (SceneObject* object : {root, fragment, sibling, tile, corner})
        object->SetLayer(9);

    fragment->SetLayerRecursively(10);

    EXPECT_EQ(root->Layer(), 9);
    EXPECT_EQ(sibling->Layer(), 9);
    EXPECT_EQ(fragment->Layer(), 10);
    EXPECT_EQ(tile->Layer(), 10);
    EXPECT_EQ(corner->Layer(), 10);
}
