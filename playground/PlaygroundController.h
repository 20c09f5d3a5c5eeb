#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/OrderedMap.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"
#include "engine/render/MeshRenderer.h"

#include <list>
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

// Owns a level's board: the tiles, the fragments made of them, the board's rectangle in the world
// and the level's picture. Builds the level before its first frame.
class PlaygroundController : public engine::Behaviour<PlaygroundController> {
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

    static PlaygroundController* ActiveInstance() { return s_ActiveInstance.Get(); }
    bool LevelIsComplete() const { return m_LevelIsComplete; }
    int FragmentsCount() const { return m_Fragments.Count(); }
    // The live fragments in map order.
    std::vector<FragmentController*> Fragments() const;
    // Every board tile in map order.
    std::vector<PuzzleTile*> BoardTiles() const;
    PuzzleTile* TileAt(int hash) const;

    // The fragment the player holds, or null.
    FragmentController* ActiveFragment() const;
    // The render priority list, back to front.
    std::vector<FragmentController*> FragmentRenderPriority() const;
    bool IsOnBoard(const FragmentController* fragment) const;
    float EndLevelAnimTime() const { return m_EndLevelAnimTime; }

    void RegeneratePlayground();
    std::vector<FragmentController*>
    RegenerateAllFragmentsFromDescription(const std::vector<GeneratorFragment>& genFrags);
    void MorphIntoFinalTiles();
    FragmentController* CreateFragmentWithInitialTile(PuzzleTile* clickedTile);

    // Pointer events from the input layer.
    void OnTileClicked(PuzzleTile* clickedTile);
    void OnMouseMove();
    void OnMouseUp();
    void OnZoomStart();
    void OnZoom(float factor);

    static float EaseInOutCubic(float x);
    static float EaseInOutSine(float x);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

    bool AllPuzzlesAreInsideBoard(const FragmentController& fragment) const;
    bool AnyPuzzleInsideBoard(const FragmentController& fragment) const;
    bool CanPutDownFragmentNow(const FragmentController& fragment) const;

private:
    void TakeFragmentOfBoardOrOutside(FragmentController& fragment);
    void PutFragmentOnBoardNow(bool isReverting);
    void PutFragmentOutsideBoardNow(bool isReverting);
    void RevertPuzzlePositionAfterDragging();
    bool BoardIsComplete() const;
    void CompleteLevel();
    void RunEndLevelAnimationStep();
    void FadeOutlines(float f);
    void ZoomTowardsScreenWidth(float e);
    engine::Vector3 PointerWorldPosition() const;
    void RecomputeBoardRectangle(float scale);
    void LoadTextureForCurrentLevel();
    void LoadFragmentsForCurrentLevel();
    void CenterFragmentsAroundTiles();
    void LayoutFragmentsBasedOnAspect();
    void MoveFragmentsToStartPosition();
    void UpdateCurrentPicture();
    void DestroyAllFragments();
    void UpdateFragmentRenderPriority();

    static inline engine::Ref<PlaygroundController> s_ActiveInstance;
    engine::Ref<FragmentController> m_CreatorSelectedFragment;
    engine::OrderedMap<int, engine::Ref<PuzzleTile>> m_PositionToTile;
    engine::OrderedMap<engine::Ref<FragmentController>, bool> m_Fragments;
    engine::Ref<FragmentController> m_GameplayActiveFragment;
    engine::Vector3 m_GameplayLastPositionOfActiveFragment;
    bool m_GameplayLastPositionWasOnBoard = false;
    engine::Vector3 m_GameplayInitialMouseOffsetToFragment;
    float m_SuppressDragSoundTime = 0;
    std::list<engine::Ref<FragmentController>> m_FragmentRenderPriority;
    engine::OrderedMap<engine::Ref<FragmentController>, bool> m_FragmentsOnBoard;
    bool m_LevelIsComplete = false;
    float m_EndLevelAnimTime = 0;
    float m_ScaleOnZoomStart = 1;
};
