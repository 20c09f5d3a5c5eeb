#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <vector>

namespace engine {
class SceneObject;
}
class FragmentController;

// The board's cell quads under the fragments, shaded where fragments cover them.
class BackBoardController : public engine::Behaviour<BackBoardController> {
public:
    static BackBoardController* ActiveInstance() { return s_ActiveInstance.Get(); }

    void RegenerateBackBoard(int sizeX, int sizeY);
    // The quad of a board cell, or null.
    engine::SceneObject* GetBackQuadForPosition(int posX, int posY) const;
    // Marks the cells under fragments not lying beside the board; true when a cell is newly covered.
    bool UpdateShadowForFragments(const std::vector<FragmentController*>& fragments);

protected:
    void Awake() override { s_ActiveInstance = this; }

private:
    static inline engine::Ref<BackBoardController> s_ActiveInstance;
};
