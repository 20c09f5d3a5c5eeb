#pragma once

#include "core/BoardCellAnchors.h"
#include "engine/OrderedMap.h"
#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

#include <vector>

namespace engine {
class SceneObject;
}
class BackQuad;
class FragmentController;

// The board's cell quads under the fragments, shaded where fragments cover them; the anchors that
// fragments snap to.
class BackBoardController : public engine::SceneSingleton<BackBoardController, BoardCellAnchors> {
public:
    // Cloned once per board cell; carries a GameTile, a renderer and a BackQuad.
    engine::Ref<engine::SceneObject> BackQuadTemplate;
    // Parent of all back quads.
    engine::Ref<engine::SceneObject> BackBoardRoot;

    // The quad of the cell with that position hash, or null.
    BackQuad* GetBackQuadForPosition(int hashedPos) const;
    // One quad per cell of a board of sizeX × sizeY cells, centred on the root.
    void RegenerateBackBoard(int boardSizeX, int boardSizeY);
    // Marks the cells under fragments not lying beside the board; true when a cell is newly covered.
    bool UpdateShadowForFragments(const std::vector<FragmentController*>& fragments);
    int QuadCount() const { return m_PositionToBackQuad.Count(); }
    std::optional<engine::Vector3> CellAnchor(int hashedPos) const override;

protected:
    void Awake() override {
        s_ActiveInstance = this;
        BecomeActiveAnchors();
    }

private:
    engine::OrderedMap<int, engine::Ref<BackQuad>> m_PositionToBackQuad;
};
