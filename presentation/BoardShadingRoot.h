#pragma once

namespace engine {
class SceneObject;
}

// The rebuild steps the back board and the light grid share.
class BoardShadingRoot {
public:
    // Deactivates and destroys every child of root, the last child first.
    static void Clear(engine::SceneObject& root);
    // A clone of the template under root at the local position (x, y, 0).
    static engine::SceneObject* Place(const engine::SceneObject& quadTemplate, engine::SceneObject& root,
                                      float x, float y);
};
