/*
 * Empties a root object and puts clones of a template under it, the two steps of rebuilding a grid
 * of quads.
 */
#include "presentation/BoardShadingRoot.h"

#include "engine/SceneObject.h"

void BoardShadingRoot::Clear(engine::SceneObject& root) {
    engine::Transform& transform = root.GetTransform();
    // Counting down keeps the indices still to visit valid even if a destroyed child leaves the
    // list at once.
    for (int i = transform.ChildCount() - 1; i >= 0; --i) {
        engine::SceneObject& child = transform.GetChild(i).Owner();
        child.SetActive(false);
        child.Destroy();
    }
}

engine::SceneObject* BoardShadingRoot::Place(const engine::SceneObject& quadTemplate,
                                             engine::SceneObject& root, float x, float y) {
    engine::SceneObject* quad = engine::SceneObject::Instantiate(quadTemplate, &root.GetTransform());
    quad->GetTransform().SetLocalPosition({x, y, 0});
    return quad;
}
