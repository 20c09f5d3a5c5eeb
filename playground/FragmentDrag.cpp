/*
 * Carries one drag from pick-up to put-down, with its state held in the playground rather than
 * here. PickUp stores the fragment, its old position, whether it lay on the board and the
 * pointer's offset; Follow uses the offset each time it moves the fragment. Release asks
 * PutDownRules for an outcome and goes through the playground to put the fragment down or send it
 * back. PutOnBoard, PutOutsideBoard and SendBack use the active fragment without a null test, so
 * one must be set before they run.
 */
#include "playground/FragmentDrag.h"

#include "core/FragmentController.h"
#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/Camera.h"
#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceKind.h"
#include "playground/FullBoardCheck.h"
#include "playground/InputManager.h"
#include "playground/LevelLayoutKeeper.h"
#include "playground/PlayAnnouncer.h"
#include "playground/PlaygroundController.h"
#include "playground/PlaygroundSounds.h"
#include "playground/PutDownRules.h"
#include "presentation/BackBoardController.h"
#include "presentation/BoardLightController.h"

#include <algorithm>
#include <cmath>
#include <optional>

using engine::Vector3;

namespace {

// How far above the finger a fragment from beside the board is held on a phone.
constexpr float kMobileLiftY = 0.6f;

} // namespace

void FragmentDrag::PickUp(FragmentController& fragment) const {
    PlaygroundController& p = m_Playground;
    PlaygroundSounds::PickUp();
    p.m_LevelTouched = true;
    // Taking the fragment off the board list also tells whether it was on it, which SendBack later
    // needs to choose the right kind of return.
    p.m_GameplayLastPositionWasOnBoard = p.m_FragmentsOnBoard.Remove(&fragment);
    p.m_GameplayActiveFragment = &fragment;
    engine::Transform& transform = fragment.GetTransform();
    p.m_GameplayLastPositionOfActiveFragment = transform.Position();
    transform.SetLocalScale(Vector3::One());
    Vector3 offset = PointerWorldPosition() - transform.Position();
    p.m_GameplayInitialMouseOffsetToFragment = {offset.x, offset.y, 0};
    // Follow subtracts the offset, so lowering it lifts the fragment. With the pointer at y 2.0
    // and the fragment at 1.5, the offset 0.5 becomes -0.1 and the fragment is held at 2.1, which
    // is 0.6 higher than it was.
    if (engine::DeviceKind::IsMobilePlatform() && !p.m_GameplayLastPositionWasOnBoard)
        p.m_GameplayInitialMouseOffsetToFragment.y -= kMobileLiftY;
    fragment.SetPuzzleStatus(PuzzleStatus::Dragged);
    p.m_FragmentRenderPriority.MoveToEnd(&fragment);
    p.UpdateFragmentRenderPriority();
    if (!p.CreationMode)
        PlayAnnouncer(p).PickedUp(fragment);
}

void FragmentDrag::Follow() const {
    PlaygroundController& p = m_Playground;
    Vector3 pointer = PointerWorldPosition();
    // Without an active fragment only the move is skipped; the shading below is still brought up
    // to date.
    if (FragmentController* fragment = p.m_GameplayActiveFragment.Get()) {
        const Vector3& offset = p.m_GameplayInitialMouseOffsetToFragment;
        Vector3 position = fragment->GetTransform().Position();
        // The stored offset has z 0, so the fragment keeps its own depth while x and y follow the
        // pointer.
        fragment->GetTransform().SetPosition(
            {pointer.x - offset.x, pointer.y - offset.y, position.z - offset.z});
    }
    std::vector<FragmentController*> fragments = p.Fragments();
    BackBoardController* backBoard = BackBoardController::ActiveInstance();
    BoardLightController* lights = BoardLightController::ActiveInstance();
    // Both results are computed before they are used, because each call also updates its own
    // shading; joining them in one short-circuit condition could skip the second update.
    bool onBoard = backBoard && backBoard->UpdateShadowForFragments(fragments);
    bool onLights = lights && lights->UpdateShadowForFragments(fragments);
    PlaygroundSounds::CellCovered(onBoard, onLights, p.m_SuppressDragSoundTime);
}

void FragmentDrag::Release() const {
    PlaygroundController& p = m_Playground;
    if (FragmentController* fragment = p.m_GameplayActiveFragment.Get()) {
        const PutDownRules::Outcome outcome =
            PutDownRules(p.m_PositionToTile, p.m_FragmentsOnBoard).OnRelease(*fragment);
        switch (outcome) {
        case PutDownRules::Outcome::OnBoard:
            // Recorded before the put-down runs, while the fragment still lies where it was let go
            // and the old position and board flag describe its start. A send-back makes no record,
            // as the fragment returns to that start.
            p.m_PutDowns.Record(*fragment, p.m_GameplayLastPositionOfActiveFragment,
                                p.m_GameplayLastPositionWasOnBoard);
            p.PutFragmentOnBoardNow(false);
            break;
        case PutDownRules::Outcome::SendBack:
            p.RevertPuzzlePositionAfterDragging();
            break;
        case PutDownRules::Outcome::OutsideBoard:
            p.m_PutDowns.Record(*fragment, p.m_GameplayLastPositionOfActiveFragment,
                                p.m_GameplayLastPositionWasOnBoard);
            p.PutFragmentOutsideBoardNow(false);
            break;
        }
        // Cleared only after the put-down, which reads the active fragment. The announcement below
        // uses the local pointer instead.
        p.m_GameplayActiveFragment = nullptr;
        if (!p.CreationMode && !p.m_ReleaseUntold)
            PlayAnnouncer(p).PutDown(*fragment, outcome);
        // Every put-down is kept at once: a phone may end the game at any moment.
        LevelLayoutKeeper(p).Save();
    }
    // Stands outside the test, so drag sounds are stopped even when nothing was held.
    PlaygroundSounds::StopDragging();
}

void FragmentDrag::PutOnBoard(bool isReverting) const {
    PlaygroundController& p = m_Playground;
    FragmentController* fragment = p.m_GameplayActiveFragment.Get();
    fragment->AlignPositionToCurrentBackQuads();
    fragment->GetTransform().SetLocalScale(Vector3::One());
    fragment->SetPuzzleStatus(PuzzleStatus::LayingOnBoard);
    // Entered before the checks below, so that they meet a board which already holds this fragment
    // at its aligned position.
    p.m_FragmentsOnBoard.Set(fragment, true);
    // A put-down that completes the board plays the win sound instead of a placement sound.
    if (p.BoardIsComplete())
        p.CompleteLevel();
    else if (isReverting)
        PlaygroundSounds::WrongPlacement();
    else {
        PlaygroundSounds::PlacedOnBoard();
        // Reached only by a player's own put-down that left the level incomplete; a send-back does
        // not set off the full-board notice again.
        FullBoardCheck(p).AfterPutDown();
    }
}

void FragmentDrag::PutOutsideBoard(bool isReverting) const {
    PlaygroundController& p = m_Playground;
    FragmentController* fragment = p.m_GameplayActiveFragment.Get();
    float scale = p.PresentationSettings->OutsideBoardScale;
    fragment->GetTransform().SetLocalScale({scale, scale, scale});
    // Runs after the scaling because it measures the tiles at their shrunken size. A send-back
    // skips it, so the fragment returns to its exact old position.
    if (!isReverting)
        KeepReachable(*fragment);
    fragment->SetPuzzleStatus(PuzzleStatus::LayingOutsideBoard);
    if (isReverting)
        PlaygroundSounds::WrongPlacement();
    else
        PlaygroundSounds::PlacedOutsideBoard();
}

void FragmentDrag::SendBack() const {
    PlaygroundController& p = m_Playground;
    // The position comes first: putting the fragment on the board aligns it to the cells it is
    // over, which must be the old ones.
    p.m_GameplayActiveFragment->GetTransform().SetPosition(p.m_GameplayLastPositionOfActiveFragment);
    if (p.m_GameplayLastPositionWasOnBoard)
        p.PutFragmentOnBoardNow(true);
    else
        p.PutFragmentOutsideBoardNow(true);
    // The put-down above already played one wrong-placement clip; a send-back plays two.
    PlaygroundSounds::WrongPlacement();
}

// Shrunk around its pivot at the screen's edge, a fragment can end up wholly off screen, where no
// touch reaches it: it moves the least distance that brings one of its tiles fully into view.
void FragmentDrag::KeepReachable(FragmentController& fragment) const {
    engine::Camera* camera = m_Playground.MainCamera.Get();
    if (!camera)
        return;
    Vector3 low = camera->ScreenToWorldPoint({0, 0, 0});
    Vector3 high = camera->ScreenToWorldPoint(
        {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()), 0});
    // Gives the signed move along one axis that brings a tile fully into view. With a view from -5
    // to 5 and half a tile 0.5, a centre at 5.2 is clamped to 4.5, a move of -0.7. A view narrower
    // than the tile centres it instead, as std::clamp needs its lower bound not to exceed the
    // upper.
    auto into = [](float centre, float half, float min, float max) {
        if (max - min < 2 * half)
            return (min + max) / 2 - centre;
        return std::clamp(centre, min + half, max - half) - centre;
    };
    std::optional<Vector3> best;
    for (PuzzleTile* tile : fragment.GetAllTiles()) {
        Vector3 at = tile->GetTransform().Position();
        Vector3 half = tile->GetTransform().LossyScale() * 0.5f;
        // The absolute half size keeps the bounds in order for a mirrored tile, whose scale is
        // negative.
        Vector3 move{into(at.x, std::fabs(half.x), low.x, high.x),
                     into(at.y, std::fabs(half.y), low.y, high.y), 0};
        if (!best || move.Length() < best->Length())
            best = move;
    }
    // A tile already in full view gives a zero move, which no other can beat, so the fragment
    // stays put. A fragment without tiles has no best move and stays too.
    if (best && (best->x != 0 || best->y != 0))
        fragment.GetTransform().SetPosition(fragment.GetTransform().Position() + *best);
}

Vector3 FragmentDrag::PointerWorldPosition() const {
    InputManager* input = InputManager::ActiveInstance();
    return input ? input->GetWorldMousePos() : Vector3();
}
