/*
 * Runs the board of the main scene: builds it, fills it with the level's fragments, passes
 * presses, drags, zoom and pan to small helper classes, and handles completion. The helpers are
 * made on the spot with a reference to this object, so what must last between calls lives here:
 * the fragments, their render order, the set on the board, the active fragment and the touched
 * flag. Start builds the board before it loads fragments, and gives them picture and final tiles
 * before a kept layout is restored.
 */
#include "playground/PlaygroundController.h"

#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/Application.h"
#include "engine/LiveRefs.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/EventSystem.h"
#include "levels/LevelLayoutFile.h"
#include "levels/ProgressKeeper.h"
#include "playground/BoardBuilder.h"
#include "playground/BoardPan.h"
#include "playground/EndLevelAnimation.h"
#include "playground/FragmentBuilder.h"
#include "playground/FragmentDrag.h"
#include "playground/FragmentHint.h"
#include "playground/InputManager.h"
#include "playground/KeyboardCarry.h"
#include "playground/LevelCompletion.h"
#include "playground/LevelFileLoader.h"
#include "playground/LevelLayoutKeeper.h"
#include "playground/PlaygroundSounds.h"
#include "playground/StartLayout.h"
#include "playground/TapPlacement.h"
#include "presentation/BackBoardController.h"
#include "presentation/BackgroundController.h"
#include "presentation/BoardLightController.h"
#include "presentation/BottomController.h"
#include "presentation/RawCameraController.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <utility>

void PlaygroundController::Awake() {
    s_ActiveInstance = this;
    BecomeActiveBoard();
    float scale = PresentationSettings->BoardScale;
    GetTransform().SetLocalScale({scale, scale, scale});
    // A kept choice wins over the value set on the component; without one that value stays.
    if (const ProgressKeeper* progress = ProgressKeeper::Instance())
        DebugMode = progress->KeptDebugMode().value_or(DebugMode);
    // Recorded before any pan. The layout keeper stores the pan as the distance from here and adds
    // it to this position when it restores.
    m_RestPosition = GetTransform().LocalPosition();
}

void PlaygroundController::Start() {
    // A puzzle being made of the player's photo starts on an empty board, which the maker cuts.
    const OwnPuzzleRequest* making = ProgressKeeper::RequiredInstance().PuzzleBeingMade();
    // Creation mode takes precedence: a pending puzzle request is then ignored and the level's own
    // picture loaded.
    m_MakingPuzzle = making && !CreationMode;
    if (m_MakingPuzzle)
        CurrentPicture = making->Picture;
    else
        LoadTextureForCurrentLevel();
    // Must come before the fragments are loaded: it makes the tiles they are laid on, and it ends
    // by destroying all fragments.
    RegeneratePlayground();
    if (!CreationMode && !m_MakingPuzzle) {
        if (AnalyticsManager* analytics = AnalyticsManager::Instance())
            analytics->OnGameplayStarted(ProgressKeeper::RequiredInstance().CurrentLevel());
        const bool fragmentsLoaded = LoadFragmentsForCurrentLevel();
        // A missing picture counts as a failure just as missing fragments do. Either one keeps
        // Save and Restore away from the kept layout.
        m_LevelLoadFailed =
            !fragmentsLoaded || !ProgressKeeper::RequiredInstance().CurrentLevelTextureLoaded();
        CenterFragmentsAroundTiles();
        LayoutFragmentsBasedOnAspect();
        MoveFragmentsToStartPosition();
    }
    // Comes after the load, as only fragments that already exist are given the picture.
    UpdateCurrentPicture();
    MorphIntoFinalTiles();
    if (!CreationMode && !m_MakingPuzzle) {
        // Runs last, over the finished start layout: that is what Apply falls back to when the
        // kept one does not fit.
        LevelLayoutKeeper(*this).Restore();
        // The listener is held by the application, so it captures a reference it can test instead
        // of a bare this pointer.
        engine::Ref<PlaygroundController> self(this);
        m_SaveListener = engine::Application::AddSaveListener([self] {
            if (PlaygroundController* playground = self.Get())
                LevelLayoutKeeper(*playground).Save();
        });
    }
}

void PlaygroundController::OnDestroy() {
    // Zero stands for no listener; the exchange resets the field so that the same one cannot be
    // removed twice.
    if (m_SaveListener)
        engine::Application::RemoveSaveListener(std::exchange(m_SaveListener, 0));
}

void PlaygroundController::Update() {
    if (m_SuppressDragSoundTime > 0)
        m_SuppressDragSoundTime -= engine::Time::UnscaledDeltaTime();
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) {
        DebugMode = !DebugMode;
        LevelTestingMode = DebugMode;
        if (ProgressKeeper* progress = ProgressKeeper::Instance())
            progress->KeepDebugMode(DebugMode);
    }
    // Undo is left alone while an interface element has the focus, so that Ctrl+Z in a text field
    // does not move fragments. Without an InputManager, input counts as not blocked.
    if (!CreationMode && engine::Input::GetKeyDown(engine::KeyCode::Z, engine::KeyModifiers::Control) &&
        !engine::EventSystem::Focused()) {
        if (const InputManager* input = InputManager::ActiveInstance(); !input || !input->IsInputBlocked())
            UndoPutDown();
    }
    if (m_LevelIsComplete) {
        // The time adds up from completion on, and the animation is shown for that total, not
        // advanced by a step.
        m_EndLevelAnimTime += engine::Time::UnscaledDeltaTime();
        EndLevelAnimation(*this).ShowAt(m_EndLevelAnimTime);
    }
    // Repeated each frame, so fragments made while editing also get the picture.
    if (CreationMode)
        UpdateCurrentPicture();
}

std::vector<PuzzleTile*> PlaygroundController::BoardTiles() const {
    return engine::LiveValues(m_PositionToTile);
}

PuzzleTile* PlaygroundController::TileAt(int hash) const {
    const auto* found = m_PositionToTile.Find(hash);
    return found ? found->Get() : nullptr;
}

FragmentController* PlaygroundController::ActiveFragment() const {
    return m_GameplayActiveFragment.Get();
}

FragmentController* PlaygroundController::TapSelectedFragment() const {
    return m_TapSelected.Get();
}

bool PlaygroundController::IsOnBoard(const FragmentController* fragment) const {
    return m_FragmentsOnBoard.Contains(fragment);
}

// --- Building the board and the level's fragments ---

void PlaygroundController::LoadTextureForCurrentLevel() {
    CurrentPicture = ProgressKeeper::RequiredInstance().CurrentLevelTexture();
}

void PlaygroundController::RegeneratePlayground() {
    if (MainCamera)
        MainCamera->BackgroundColor = ProgressKeeper::RequiredInstance().CurrentLevelConfig().BackgroundColor;
    if (BackgroundController* background = BackgroundController::ActiveInstance())
        background->SetBackground(*PresentationSettings);
    BoardBuilder(*this).Rebuild(m_PositionToTile);
    if (BackBoardController* backBoard = BackBoardController::ActiveInstance())
        backBoard->RegenerateBackBoard(BoardSizeX, BoardSizeY);
    if (BoardLightController* lights = BoardLightController::ActiveInstance())
        lights->RegenerateLights();
    if (BottomController* bottom = BottomController::ActiveInstance())
        bottom->RegenerateBottom(BoardSizeX, BoardSizeY);
    DestroyAllFragments();
}

void PlaygroundController::DestroyAllFragments() {
    for (FragmentController* fragment : Fragments()) {
        // Called while the fragment is still active and in the set, before its object is switched
        // off and destroyed.
        fragment->BeforeDestruction();
        fragment->GetSceneObject().SetActive(false);
        fragment->GetSceneObject().Destroy();
    }
    m_Fragments.Clear();
    // Reset together with the set, so that no selection outlasts its fragment.
    m_CreatorSelectedFragment = nullptr;
}

std::vector<FragmentController*>
PlaygroundController::RegenerateAllFragmentsFromDescription(const std::vector<GeneratorFragment>& genFrags) {
    DestroyAllFragments();
    // The packing was made from the fragments just destroyed, so it goes before new ones are
    // built.
    if (PackingEngine* packing = PackingEngine::ActiveInstance())
        packing->ClearCurrentPacking();
    return FragmentBuilder(*this).Build(genFrags);
}

FragmentController* PlaygroundController::CreateFragmentWithInitialTile(PuzzleTile* clickedTile) {
    // The fragment becomes a child of the puzzle root, so its local position is in the root's
    // space, the one in which layouts are kept.
    engine::SceneObject* object =
        engine::SceneObject::Instantiate(*FragmentTemplate, &PuzzleRoot->GetTransform());
    FragmentController* fragment = object->GetComponent<FragmentController>();
    fragment->AddPuzzleTile(clickedTile);
    m_Fragments.Set(fragment, true);
    return fragment;
}

bool PlaygroundController::LoadFragmentsForCurrentLevel() {
    // Start has just built the board: the level goes onto it without a second build.
    const bool loaded = LevelFileLoader(*this).LoadOntoBuiltBoard(
        ProgressKeeper::RequiredInstance().CurrentLevelFile(), CreationMode);
    // DestroyAllFragments empties neither of these, so both are reset here, also after a failed
    // load, when the loop below finds no fragments.
    m_FragmentRenderPriority.Clear();
    m_FragmentsOnBoard.Clear();
    for (FragmentController* fragment : Fragments())
        m_FragmentRenderPriority.Append(fragment);
    UpdateFragmentRenderPriority();
    return loaded;
}

void PlaygroundController::CenterFragmentsAroundTiles() {
    for (FragmentController* fragment : Fragments())
        fragment->CenterAroundTiles();
}

void PlaygroundController::LayoutFragmentsBasedOnAspect() {
    StartLayout::WidenOnWideScreens(Fragments());
}

void PlaygroundController::MoveFragmentsToStartPosition() {
    StartLayout::MoveToScreenHeight(Fragments(), BoardTiles(), *MainCamera, CenterFragmentTilesY);
}

void PlaygroundController::UpdateCurrentPicture() {
    for (PuzzleTile* tile : BoardTiles())
        tile->SetTexture(CurrentPicture);
    for (FragmentController* fragment : Fragments())
        fragment->SetTexture(CurrentPicture);
    if (FinalImage)
        FinalImage->GetMaterial().SetMainTexture(CurrentPicture);
    if (BottomController* bottom = BottomController::ActiveInstance())
        bottom->UpdateCurrentPicture();
}

void PlaygroundController::MorphIntoFinalTiles() {
    // The order matters: the bevels are rendered and both materials given the picture before the
    // fragments change over to them.
    if (BevelCamera)
        BevelCamera->RenderAllFragments();
    if (FinalTileMat)
        FinalTileMat->SetMainTexture(CurrentPicture);
    if (FinalCenterTileMat)
        FinalCenterTileMat->SetMainTexture(CurrentPicture);
    for (FragmentController* fragment : Fragments())
        fragment->MorphIntoFinalTiles(FinalTileMat, FinalCenterTileMat);
}

// --- Dragging, putting down and zooming ---

void PlaygroundController::OnTileClicked(PuzzleTile* clickedTile) {
    if (clickedTile && CreationMode)
        CreatorEditing(*this).OnTileClicked(*clickedTile);
    else if (FragmentController* fragment = clickedTile ? clickedTile->InFragment() : nullptr) {
        // A press that TapPlacement takes for itself returns true and must not pick up the
        // fragment as well. A tile in no fragment does nothing outside creation mode.
        if (!TapPlacement(*this).OnPress(*clickedTile))
            TakeFragmentOfBoardOrOutside(*fragment);
    }
}

FragmentController* PlaygroundController::CreatorSelectedFragment() const {
    return m_CreatorSelectedFragment.Get();
}

void PlaygroundController::ShowHint() {
    FragmentHint(*this).Show();
}

void PlaygroundController::UndoPutDown() {
    if (CreationMode)
        return;
    // A fragment the keys carry goes back first, as Escape sends it.
    KeyboardCarry(*this).SendBack();
    // Follows the send-back above, so that no fragment is still being carried when an earlier
    // put-down is undone.
    m_PutDowns.Undo(*this);
}

// Puts a fragment back at a given world position. PutFragmentOnBoardNow takes no fragment and
// works on the active one, so this one is made active for the call and released at the end.
void PlaygroundController::ReturnFragment(FragmentController& fragment, engine::Vector3 position,
                                          bool onBoard) {
    TapPlacement(*this).Deselect();
    // Taken out first, so that its old entry is gone when it is put down anew; beside the board it
    // simply stays out.
    m_FragmentsOnBoard.Remove(&fragment);
    m_GameplayActiveFragment = &fragment;
    fragment.GetTransform().SetPosition(position);
    if (onBoard) {
        fragment.GetTransform().SetLocalScale(engine::Vector3::One());
        PutFragmentOnBoardNow(false);
    } else {
        // Exactly where it lay: it was within reach there.
        const float scale = PresentationSettings->OutsideBoardScale;
        fragment.GetTransform().SetLocalScale({scale, scale, scale});
        fragment.SetPuzzleStatus(PuzzleStatus::LayingOutsideBoard);
        PlaygroundSounds::PlacedOutsideBoard();
    }
    m_GameplayActiveFragment = nullptr;
}

void PlaygroundController::OnMouseMove() {
    FragmentDrag(*this).Follow();
}

void PlaygroundController::OnMouseUp() {
    // The release is handed over as a callback, so TapPlacement handles the end of the press
    // before or instead of the drag.
    if (CreationMode)
        FragmentDrag(*this).Release();
    else
        TapPlacement(*this).OnRelease([this] { FragmentDrag(*this).Release(); });
}

void PlaygroundController::TakeFragmentOfBoardOrOutside(FragmentController& fragment) {
    FragmentDrag(*this).PickUp(fragment);
}

void PlaygroundController::PutFragmentOnBoardNow(bool isReverting) {
    FragmentDrag(*this).PutOnBoard(isReverting);
}

void PlaygroundController::PutFragmentOutsideBoardNow(bool isReverting) {
    FragmentDrag(*this).PutOutsideBoard(isReverting);
}

void PlaygroundController::RevertPuzzlePositionAfterDragging() {
    FragmentDrag(*this).SendBack();
}

void PlaygroundController::UpdateFragmentRenderPriority() {
    m_FragmentRenderPriority.ApplyDepths(PresentationSettings->FragmentZDeltaForPriority);
}

void PlaygroundController::OnZoomStart() {
    // One component is enough, as the board is always scaled evenly here.
    m_ScaleOnZoomStart = GetTransform().LocalScale().x;
}

void PlaygroundController::OnZoom(float factor) {
    // The creation view zooms the board and the heap together instead.
    if (CreationMode)
        return;
    // The factor is added to the scale at the gesture's start, not to the current one: from 1,
    // factors of 0.1 and then 0.2 give 1.1 and 1.2, not 1.3, within the limits. OnZoomStart must
    // therefore come first in each gesture.
    float s =
        std::clamp(m_ScaleOnZoomStart + factor, BoardGeometry::MinZoomScale, BoardGeometry::MaxZoomScale);
    GetTransform().SetLocalScale({s, s, s});
    m_LevelTouched = true;
    // Zoomed out around its centre, a board panned to the screen's edge could leave it.
    BoardPan(*this).KeepBoardInSight();
}

void PlaygroundController::OnPan(engine::Vector3 worldDelta) {
    // Moving the view is enough to make the level worth saving, even with no fragment picked up.
    m_LevelTouched = true;
    BoardPan(*this).By(worldDelta);
}

// --- Completion ---

bool PlaygroundController::BoardIsComplete() const {
    return LevelCompletion::AllTilesAreHome(Fragments());
}

void PlaygroundController::CompleteLevel() {
    // Set before the layout is forgotten: Save writes nothing for a completed level, so a later
    // save cannot bring the file back. It also starts the end animation in Update.
    m_LevelIsComplete = true;
    m_PositionAtCompletion = GetTransform().LocalPosition();
    // A won level starts afresh when it is played again; a replay kept no layout of its own.
    if (const ProgressKeeper* progress = ProgressKeeper::Instance(); !progress || !progress->IsReplaying())
        LevelLayoutFile::Forget();
    LevelCompletion::Announce();
}
