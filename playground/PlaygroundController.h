#pragma once

#include "core/Board.h"
#include "engine/OrderedMap.h"
#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector3.h"
#include "engine/render/MeshRenderer.h"
#include "playground/CreationHistory.h"
#include "playground/CreatorEditing.h"
#include "playground/EndLevelAnimation.h"
#include "playground/PutDownHistory.h"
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
// EndLevelAnimation (the won level), BoardPan (moving the zoomed view), BoardGeometry (cells, the board
// rectangle and the zoom's limits), CreatorEditing (creation mode), LevelLayoutKeeper (the level in progress
// across runs).
//
// The state that the other folders read (the board's size, rectangle and zoom, the puzzle root, the
// quad template, the picture, the settings, the modes, completion and the fragments) is declared by
// its base, core's Board, so that they read it without including the playground.
class PlaygroundController : public engine::SceneSingleton<PlaygroundController, Board> {
public:
    engine::Ref<engine::SceneObject> FragmentTemplate;
    engine::Ref<engine::SceneObject> PuzzleTileTemplate;
    float CenterFragmentTilesY = 0.77f;
    engine::Ref<engine::MeshRenderer> FinalImage;
    std::shared_ptr<engine::Material> FinalTileMat;
    std::shared_ptr<engine::Material> FinalCenterTileMat;
    engine::Ref<RawCameraController> BevelCamera;

    // Every board tile in map order.
    std::vector<PuzzleTile*> BoardTiles() const;
    PuzzleTile* TileAt(int hash) const;

    // The fragment the player holds, or null.
    FragmentController* ActiveFragment() const;
    // The render priority list, back to front.
    std::vector<FragmentController*> FragmentRenderPriority() const {
        return m_FragmentRenderPriority.Fragments();
    }
    bool IsOnBoard(const FragmentController* fragment) const;
    // The fragment a tap has selected, which waits for the tap that puts it down, or null.
    FragmentController* TapSelectedFragment() const;
    float EndLevelAnimTime() const { return m_EndLevelAnimTime; }
    // Where the playground stood before any pan, and where a pan had left it when the level was won.
    engine::Vector3 RestPosition() const { return m_RestPosition; }
    engine::Vector3 PositionAtCompletion() const { return m_PositionAtCompletion; }

    void RegeneratePlayground();
    std::vector<FragmentController*>
    RegenerateAllFragmentsFromDescription(const std::vector<GeneratorFragment>& genFrags);
    void MorphIntoFinalTiles();
    FragmentController* CreateFragmentWithInitialTile(PuzzleTile* clickedTile);

    // The creation panel's buttons.
    void DeselectCurrentBlock() { CreatorEditing(*this).DeselectCurrentBlock(); }
    void GenerateFragments() { CreatorEditing(*this).GenerateFragments(); }
    void PackCurrentFragments() { CreatorEditing(*this).PackCurrentFragments(); }
    // Undo and redo of the creation mode's Generate, edits and Pack (Ctrl+Z, Ctrl+Shift+Z).
    void UndoCreatorStep() { CreatorEditing(*this).Undo(); }
    void RedoCreatorStep() { CreatorEditing(*this).Redo(); }
    // A level loaded from a file starts a history of its own.
    void ForgetCreatorSteps() { m_CreationHistory.Clear(); }
    const CreationHistory& CreatorHistory() const { return m_CreationHistory; }
    // The fragment being edited in creation mode, or null.
    FragmentController* CreatorSelectedFragment() const;

    // The hint button: shows where one fragment belongs.
    void ShowHint();
    // The undo button and Ctrl+Z: takes the last put-down back; never past a completion.
    void UndoPutDown();
    // Lays a fragment down at a place it had, on the board or beside it.
    void ReturnFragment(FragmentController& fragment, engine::Vector3 position, bool onBoard);
    // The put-downs that undo can take back.
    size_t UndoablePutDowns() const { return m_PutDowns.Count(); }

    // Pointer events from the input layer.
    void OnTileClicked(PuzzleTile* clickedTile);
    void OnMouseMove();
    void OnMouseUp();
    void OnZoomStart();
    void OnZoom(float factor);
    // Moves the view by a world distance; the board stays in sight.
    void OnPan(engine::Vector3 worldDelta);

    static float EaseInOutCubic(float x) { return EndLevelAnimation::EaseInOutCubic(x); }
    static float EaseInOutSine(float x) { return EndLevelAnimation::EaseInOutSine(x); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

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
    // Puts a kept selection back.
    friend class CreationHistory;
    // Selects a tapped fragment and carries it to the next tap, on the tap fields below.
    friend class TapPlacement;
    // Reads and lays out the placements of the level in progress.
    friend class LevelLayoutKeeper;
    // Carries a fragment over the board cell by cell for the keyboard, on the keyboard fields below.
    friend class KeyboardCarry;

    PutDownRules Rules() const { return {m_PositionToTile, m_FragmentsOnBoard}; }
    void TakeFragmentOfBoardOrOutside(FragmentController& fragment);
    void PutFragmentOnBoardNow(bool isReverting);
    void PutFragmentOutsideBoardNow(bool isReverting);
    void RevertPuzzlePositionAfterDragging();
    bool BoardIsComplete() const;
    void CompleteLevel();
    void LoadTextureForCurrentLevel();
    bool LoadFragmentsForCurrentLevel();
    void CenterFragmentsAroundTiles();
    void LayoutFragmentsBasedOnAspect();
    void MoveFragmentsToStartPosition();
    void UpdateCurrentPicture();
    void DestroyAllFragments();
    void UpdateFragmentRenderPriority();

    engine::Ref<FragmentController> m_CreatorSelectedFragment;
    CreationHistory m_CreationHistory;
    engine::OrderedMap<int, engine::Ref<PuzzleTile>> m_PositionToTile;
    engine::Ref<FragmentController> m_GameplayActiveFragment;
    engine::Vector3 m_GameplayLastPositionOfActiveFragment;
    bool m_GameplayLastPositionWasOnBoard = false;
    engine::Vector3 m_GameplayInitialMouseOffsetToFragment;
    float m_SuppressDragSoundTime = 0;
    RenderPriorityList m_FragmentRenderPriority;
    engine::OrderedMap<engine::Ref<FragmentController>, bool> m_FragmentsOnBoard;
    float m_EndLevelAnimTime = 0;
    float m_ScaleOnZoomStart = 1;
    // The fragment a tap has selected, and the tile that was tapped on it.
    engine::Ref<FragmentController> m_TapSelected;
    engine::Ref<PuzzleTile> m_TapSelectedTile;
    // The press of the touch now down, while it may still be a tap.
    engine::Ref<PuzzleTile> m_TapPressedTile;
    engine::Vector3 m_TapPressScreenPosition;
    bool m_TapPressedSelected = false;
    // The release under way ends a tap that selects: no screen reader is told of it.
    bool m_ReleaseUntold = false;
    // The fragment the keyboard carries, and the cell its first tile lies on.
    engine::Ref<FragmentController> m_KeyCarried;
    int m_KeyCarryX = 0;
    int m_KeyCarryY = 0;
    PutDownHistory m_PutDowns;
    engine::Vector3 m_RestPosition;
    engine::Vector3 m_PositionAtCompletion;
    // A fragment was picked up or the view moved, or a kept layout was laid out: only such a level
    // is kept, so that an untouched one starts with the layout of the screen it starts on.
    bool m_LevelTouched = false;
    // The application's save request keeps the level in progress; 0 while none is registered.
    int m_SaveListener = 0;
};
