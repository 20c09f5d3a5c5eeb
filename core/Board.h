#pragma once

#include "core/BoardGeometry.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/OrderedMap.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

#include <memory>
#include <vector>

namespace engine {
class SceneObject;
class Texture2D;
} // namespace engine

class FragmentController;
struct PresentationSettings;

// The state of the level on screen, which tiles, fragments, shading, the camera, the background and
// the labels read: the board's size and rectangle, its zoom, the puzzle root, the quad template, the
// picture, the settings, the modes, completion and the live fragments. The scene's playground is its
// one instance and changes it; the folders below the playground reach it through ActiveInstance.
class Board : public engine::Component {
public:
    bool CreationMode = true;
    bool DebugMode = false;
    bool LevelTestingMode = false;
    engine::Ref<engine::Camera> MainCamera;
    engine::Ref<engine::SceneObject> PuzzleRoot;
    engine::Ref<engine::SceneObject> InternalQuadTemplate;
    int BoardSizeX = 5;
    int BoardSizeY = 5;
    std::shared_ptr<::PresentationSettings> PresentationSettings;
    std::shared_ptr<engine::Texture2D> CurrentPicture;
    engine::Vector3 BoardMinWorldCoords;
    engine::Vector3 BoardMaxWorldCoords;

    // The active board, or none.
    static Board* ActiveInstance() { return s_ActiveBoard.Get(); }
    // The active board, which the caller states must exist.
    static Board& RequiredActiveInstance();

    bool LevelIsComplete() const { return m_LevelIsComplete; }
    // The game could not load the level's data file or its picture: the player needs a way on.
    bool LevelLoadFailed() const { return m_LevelLoadFailed; }
    // The board waits for a puzzle of the player's photo to be cut and packed; no level is on it.
    bool MakingPuzzle() const { return m_MakingPuzzle; }
    int FragmentsCount() const { return m_Fragments.Count(); }
    // The live fragments in map order.
    std::vector<FragmentController*> Fragments() const;
    // Where the cells of this board lie.
    BoardGeometry Geometry() const { return {BoardSizeX, BoardSizeY}; }
    // The width of a cell in the world: the board's scale, which BoardScale sets and the zoom changes.
    float Zoom() const { return GetTransform().LocalScale().x; }

protected:
    // The playground makes itself the active board in its Awake.
    void BecomeActiveBoard() { s_ActiveBoard = this; }

    bool m_LevelIsComplete = false;
    bool m_LevelLoadFailed = false;
    bool m_MakingPuzzle = false;
    engine::OrderedMap<engine::Ref<FragmentController>, bool> m_Fragments;

private:
    static inline engine::Ref<Board> s_ActiveBoard;
};
