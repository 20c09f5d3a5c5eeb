#include "playground/FragmentDrag.h"

#include "core/FragmentController.h"
#include "engine/input/Input.h"
#include "playground/InputManager.h"
#include "playground/PlaygroundController.h"
#include "playground/PlaygroundSounds.h"
#include "playground/PutDownRules.h"
#include "presentation/BackBoardController.h"
#include "presentation/BoardLightController.h"
#include "presentation/PresentationSettings.h"

using engine::Vector3;

namespace {

// How far above the finger a fragment from beside the board is held on a phone.
constexpr float kMobileLiftY = 0.6f;

} // namespace

void FragmentDrag::PickUp(FragmentController& fragment) const {
    PlaygroundController& p = m_Playground;
    PlaygroundSounds::PickUp();
    p.m_GameplayLastPositionWasOnBoard = p.m_FragmentsOnBoard.Remove(&fragment);
    p.m_GameplayActiveFragment = &fragment;
    engine::Transform& transform = fragment.GetTransform();
    p.m_GameplayLastPositionOfActiveFragment = transform.Position();
    transform.SetLocalScale(Vector3::One());
    Vector3 offset = PointerWorldPosition() - transform.Position();
    p.m_GameplayInitialMouseOffsetToFragment = {offset.x, offset.y, 0};
    if (engine::Input::IsMobilePlatform() && !p.m_GameplayLastPositionWasOnBoard)
        p.m_GameplayInitialMouseOffsetToFragment.y -= kMobileLiftY;
    fragment.SetPuzzleStatus(PuzzleStatus::Dragged);
    p.m_FragmentRenderPriority.MoveToEnd(&fragment);
    p.UpdateFragmentRenderPriority();
}

void FragmentDrag::Follow() const {
    PlaygroundController& p = m_Playground;
    Vector3 pointer = PointerWorldPosition();
    if (FragmentController* fragment = p.m_GameplayActiveFragment.Get()) {
        const Vector3& offset = p.m_GameplayInitialMouseOffsetToFragment;
        Vector3 position = fragment->GetTransform().Position();
        fragment->GetTransform().SetPosition(
            {pointer.x - offset.x, pointer.y - offset.y, position.z - offset.z});
    }
    std::vector<FragmentController*> fragments = p.Fragments();
    BackBoardController* backBoard = BackBoardController::ActiveInstance();
    BoardLightController* lights = BoardLightController::ActiveInstance();
    bool onBoard = backBoard && backBoard->UpdateShadowForFragments(fragments);
    bool onLights = lights && lights->UpdateShadowForFragments(fragments);
    PlaygroundSounds::CellCovered(onBoard, onLights, p.m_SuppressDragSoundTime);
}

void FragmentDrag::Release() const {
    PlaygroundController& p = m_Playground;
    if (FragmentController* fragment = p.m_GameplayActiveFragment.Get()) {
        switch (PutDownRules(p.m_PositionToTile, p.m_FragmentsOnBoard).OnRelease(*fragment)) {
        case PutDownRules::Outcome::OnBoard:
            p.PutFragmentOnBoardNow(false);
            break;
        case PutDownRules::Outcome::SendBack:
            p.RevertPuzzlePositionAfterDragging();
            break;
        case PutDownRules::Outcome::OutsideBoard:
            p.PutFragmentOutsideBoardNow(false);
            break;
        }
        p.m_GameplayActiveFragment = nullptr;
    }
    PlaygroundSounds::StopDragging();
}

void FragmentDrag::PutOnBoard(bool isReverting) const {
    PlaygroundController& p = m_Playground;
    FragmentController* fragment = p.m_GameplayActiveFragment.Get();
    fragment->AlignPositionToCurrentBackQuads();
    fragment->GetTransform().SetLocalScale(Vector3::One());
    fragment->SetPuzzleStatus(PuzzleStatus::LayingOnBoard);
    p.m_FragmentsOnBoard.Set(fragment, true);
    // A put-down that completes the board plays the win sound instead of a placement sound.
    if (p.BoardIsComplete())
        p.CompleteLevel();
    else if (isReverting)
        PlaygroundSounds::WrongPlacement();
    else
        PlaygroundSounds::PlacedOnBoard();
}

void FragmentDrag::PutOutsideBoard(bool isReverting) const {
    PlaygroundController& p = m_Playground;
    FragmentController* fragment = p.m_GameplayActiveFragment.Get();
    float scale = p.PresentationSettings->OutsideBoardScale;
    fragment->GetTransform().SetLocalScale({scale, scale, scale});
    fragment->SetPuzzleStatus(PuzzleStatus::LayingOutsideBoard);
    if (isReverting)
        PlaygroundSounds::WrongPlacement();
    else
        PlaygroundSounds::PlacedOutsideBoard();
}

void FragmentDrag::SendBack() const {
    PlaygroundController& p = m_Playground;
    p.m_GameplayActiveFragment->GetTransform().SetPosition(p.m_GameplayLastPositionOfActiveFragment);
    if (p.m_GameplayLastPositionWasOnBoard)
        p.PutFragmentOnBoardNow(true);
    else
        p.PutFragmentOutsideBoardNow(true);
    // The put-down above already played one wrong-placement clip; a send-back plays two.
    PlaygroundSounds::WrongPlacement();
}

Vector3 FragmentDrag::PointerWorldPosition() const {
    InputManager* input = InputManager::ActiveInstance();
    return input ? input->GetWorldMousePos() : Vector3();
}
