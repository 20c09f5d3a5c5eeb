#pragma once

#include "engine/Camera.h"
#include "engine/OrderedMap.h"
#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector3.h"
#include "engine/render/MeshRenderer.h"
#include "playground/BoardGeometry.h"
#include "playground/CreatorEditing.h"
#include "playground/EndLevelAnimation.h"
#include "playground/PutDownRules.h"
#include "playground/RenderPriorityList.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class SceneObject;
class Texture2D;
} // namespace engine

class FragmentController;
class GeneratorFragment;
class PuzzleTile;
class RawCameraController;
struct PresentationSettings;

// The hub of a level: owns the board, the tiles, the fragments made of them, the board's rectangle
// in the world and the level's picture, and is what the other subsystems reach through
// ActiveInstance. It keeps the level's state and the order of its steps; the work of each step is
// done by the helpers of this folder: BoardBuilder and FragmentBuilder (the board and the level's
// fragments), StartLayout (the fragments beside the board), FragmentDrag with PutDownRules (drag
// and put-down), RenderPriorityList (drawing order), PlaygroundSounds, LevelCompletion and
// EndLevelAnimation (the won level), BoardGeometry (cells, the board rectangle and the zoom's limits),
// CreatorEditing (creation mode).
class PlaygroundController : public engine::SceneSingleton<PlaygroundController> {
public:
    bool CreationMode = true;
    bool DebugMode = false;
    bool LevelTestingMode = false;
    engine::Ref<engine::Camera> MainCamera;
    engine::Ref<engine::SceneObject> PuzzleRoot;
    engine::Ref<engine::SceneObject> FragmentTemplate;
    engine::Ref<engine::SceneObject> PuzzleTileTemplate;
    engine::Ref<engine::SceneObject> InternalQuadTemplate;
    int BoardSizeX = 5;
    int BoardSizeY = 5;
    float CenterFragmentTilesY = 0.77f;
    std::shared_ptr<::PresentationSettings> PresentationSettings;
    std::shared_ptr<engine::Texture2D> CurrentPicture;
    engine::Ref<engine::MeshRenderer> FinalImage;
    std::shared_ptr<engine::Material> FinalTileMat;
    std::shared_ptr<engine::Material> FinalCenterTileMat;
    engine::Ref<RawCameraController> BevelCamera;
    engine::Vector3 BoardMinWorldCoords;
    engine::Vector3 BoardMaxWorldCoords;

    bool LevelIsComplete() const { return m_LevelIsComplete; }
    int FragmentsCount() const { return m_Fragments.Count(); }
    // The live fragments in map order.
    std::vector<FragmentController*> Fragments() const;
    // Every board tile in map order.
    std::vector<PuzzleTile*> BoardTiles() const;
    PuzzleTile* TileAt(int hash) const;
    // Where the cells of this board lie.
    BoardGeometry Geometry() const { return {BoardSizeX, BoardSizeY}; }

    // The fragment the player holds, or null.
    FragmentController* ActiveFragment() const;
    // The render priority list, back to front.
    std::vector<FragmentController*> FragmentRenderPriority() const {
        return m_FragmentRenderPriority.Fragments();
    }
    bool IsOnBoard(const FragmentController* fragment) const;
    float EndLevelAnimTime() const { return m_EndLevelAnimTime; }

    void RegeneratePlayground();
    std::vector<FragmentController*>
    RegenerateAllFragmentsFromDescription(const std::vector<GeneratorFragment>& genFrags);
    void MorphIntoFinalTiles();
    FragmentController* CreateFragmentWithInitialTile(PuzzleTile* clickedTile);

    // The creation panel's buttons.
    void DeselectCurrentBlock() { CreatorEditing(*this).DeselectCurrentBlock(); }
    void GenerateFragments() { CreatorEditing(*this).GenerateFragments(); }
    void PackCurrentFragments() { CreatorEditing(*this).PackCurrentFragments(); }
    // The fragment being edited in creation mode, or null.
    FragmentController* CreatorSelectedFragment() const;

    // Pointer events from the input layer.
    void OnTileClicked(PuzzleTile* clickedTile);
    void OnMouseMove();
    void OnMouseUp();
    void OnZoomStart();
    void OnZoom(float factor);

    static float EaseInOutCubic(float x) { return EndLevelAnimation::EaseInOutCubic(x); }
    static float EaseInOutSine(float x) { return EndLevelAnimation::EaseInOutSine(x); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

    bool AllPuzzlesAreInsideBoard(const FragmentController& fragment) const {
        return Rules().AllTilesOverBoard(fragment);
    }
    bool AnyPuzzleInsideBoard(const FragmentController& fragment) const {
        return Rules().AnyTileOverBoard(fragment);
    }
    bool CanPutDownFragmentNow(const FragmentController& fragment) const {
        return Rules().NoTileOverTakenCell(fragment);
    }

private:
    // Works on the drag fields below.
    friend class FragmentDrag;
    // Edits the fragments in creation mode.
    friend class CreatorEditing;

    PutDownRules Rules() const { return {m_PositionToTile, m_FragmentsOnBoard}; }
    void TakeFragmentOfBoardOrOutside(FragmentController& fragment);
    void PutFragmentOnBoardNow(bool isReverting);
    void PutFragmentOutsideBoardNow(bool isReverting);
    void RevertPuzzlePositionAfterDragging();
    bool BoardIsComplete() const;
    void CompleteLevel();
    void LoadTextureForCurrentLevel();
    void LoadFragmentsForCurrentLevel();
    void CenterFragmentsAroundTiles();
    void LayoutFragmentsBasedOnAspect();
    void MoveFragmentsToStartPosition();
    void UpdateCurrentPicture();
    void DestroyAllFragments();
    void UpdateFragmentRenderPriority();

    engine::Ref<FragmentController> m_CreatorSelectedFragment;
    engine::OrderedMap<int, engine::Ref<PuzzleTile>> m_PositionToTile;
    engine::OrderedMap<engine::Ref<FragmentController>, bool> m_Fragments;
    engine::Ref<FragmentController> m_GameplayActiveFragment;
    engine::Vector3 m_GameplayLastPositionOfActiveFragment;
    bool m_GameplayLastPositionWasOnBoard = false;
    engine::Vector3 m_GameplayInitialMouseOffsetToFragment;
    float m_SuppressDragSoundTime = 0;
    RenderPriorityList m_FragmentRenderPriority;
    engine::OrderedMap<engine::Ref<FragmentController>, bool> m_FragmentsOnBoard;
    bool m_LevelIsComplete = false;
    float m_EndLevelAnimTime = 0;
    float m_ScaleOnZoomStart = 1;
};
