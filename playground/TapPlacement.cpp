/*
 * Turns a press and release with hardly any motion into a selection, and the next tap into a
 * put-down. OnPress either claims the press for the put-down or remembers its tile and screen
 * point, which TappedFragment checks at the release. The state lives in the playground's tap
 * fields, not in this object. Select raises the fragment by a fixed lift that Deselect subtracts
 * again, so the two have to stay paired.
 */
#include "playground/TapPlacement.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "playground/FragmentDrag.h"
#include "playground/FragmentLift.h"
#include "playground/InputManager.h"
#include "playground/PlaygroundController.h"
#include "playground/SelectionOutline.h"

#include <cmath>

using engine::Vector3;

namespace {

// A finger that moves this little between press and release, in screen pixels, has tapped.
constexpr float kTapSlop = 12;

Vector3 ScreenPointer() {
    InputManager* input = InputManager::ActiveInstance();
    return input ? input->GetScreenMousePos() : Vector3();
}

Vector3 WorldPointer() {
    InputManager* input = InputManager::ActiveInstance();
    return input ? input->GetWorldMousePos() : Vector3();
}

bool PointOverFragment(const FragmentController& fragment, Vector3 point) {
    for (const PuzzleTile* tile : fragment.GetAllTiles()) {
        Vector3 at = tile->GetTransform().Position();
        // Half extents are compared without their sign, so a mirrored tile with a negative scale
        // is still hit. Edges count as inside.
        Vector3 half = tile->GetTransform().LossyScale() * 0.5f;
        if (std::fabs(point.x - at.x) <= std::fabs(half.x) && std::fabs(point.y - at.y) <= std::fabs(half.y))
            return true;
    }
    return false;
}

bool PointOverBoard(const PlaygroundController& p, Vector3 point) {
    return point.x >= p.BoardMinWorldCoords.x && point.x <= p.BoardMaxWorldCoords.x &&
           point.y >= p.BoardMinWorldCoords.y && point.y <= p.BoardMaxWorldCoords.y;
}

} // namespace

bool TapPlacement::OnPress(PuzzleTile& tile) const {
    PlaygroundController& p = m_Playground;
    const FragmentController* selected = p.m_TapSelected.Get();
    p.m_TapPressedTile = nullptr;
    p.m_TapPressedSelected = false;
    // The selection stays for the release to put down. The pressed tile was cleared above, so that
    // release cannot count as a new selecting tap.
    if (selected && tile.InFragment() != selected && PointOverBoard(p, WorldPointer()))
        return true;
    if (selected) {
        // Has to be noted before Deselect clears the selection; it keeps a second tap on the same
        // fragment from selecting it again.
        p.m_TapPressedSelected = tile.InFragment() == selected;
        Deselect();
    }
    p.m_TapPressedTile = &tile;
    p.m_TapPressScreenPosition = ScreenPointer();
    return false;
}

void TapPlacement::QuietRelease(bool quiet) const {
    m_Playground.m_ReleaseUntold = quiet;
}

bool TapPlacement::HasSelection() const {
    return m_Playground.m_TapSelected.Get() != nullptr;
}

FragmentController* TapPlacement::TappedFragment() const {
    PlaygroundController& p = m_Playground;
    FragmentController* active = p.m_GameplayActiveFragment.Get();
    const PuzzleTile* pressed = p.m_TapPressedTile.Get();
    if (!active || !pressed || pressed->InFragment() != active || p.m_TapPressedSelected)
        return nullptr;
    // A move of 9 by 7 pixels is about 11.4 long and still a tap; 9 by 9 is about 12.7 and a drag.
    return (ScreenPointer() - p.m_TapPressScreenPosition).Length() <= kTapSlop ? active : nullptr;
}

void TapPlacement::Select(FragmentController& fragment) const {
    PlaygroundController& p = m_Playground;
    // The drag's release has already run and may have completed the level, in which case nothing
    // is lifted.
    if (p.m_LevelIsComplete)
        return;
    p.m_TapSelected = &fragment;
    // Copied because Forget clears the pressed tile at the end of this release, while the put-down
    // needs it at a later one.
    p.m_TapSelectedTile = p.m_TapPressedTile;
    engine::Transform& transform = fragment.GetTransform();
    transform.SetPosition(transform.Position() + Vector3(0, kSelectionLift, 0));
    SelectionOutline::Show(fragment);
}

void TapPlacement::Deselect() const {
    PlaygroundController& p = m_Playground;
    if (FragmentController* fragment = p.m_TapSelected.Get()) {
        // A hint's lift ends first, so that the fragment comes down exactly where it lay.
        if (FragmentLift* lift = fragment->GetComponent<FragmentLift>())
            lift->Stop();
        engine::Transform& transform = fragment->GetTransform();
        transform.SetPosition(transform.Position() - Vector3(0, kSelectionLift, 0));
        SelectionOutline::Hide(*fragment);
    }
    // Cleared even when the fragment has been destroyed meanwhile.
    p.m_TapSelected = nullptr;
    p.m_TapSelectedTile = nullptr;
}

// A tap beside the board or on the fragment itself leaves it where it lies; a tap on the board
// carries it there, tapped tile first, as a drag to that point would.
void TapPlacement::PutSelectionDown() const {
    PlaygroundController& p = m_Playground;
    FragmentController* fragment = p.m_TapSelected.Get();
    const PuzzleTile* tile = p.m_TapSelectedTile.Get();
    const Vector3 pointer = WorldPointer();
    // Decided before Deselect, which lowers the fragment and clears both fields: the hit test has
    // to use the lifted place the player sees.
    const bool carry =
        fragment && tile && PointOverBoard(p, pointer) && !PointOverFragment(*fragment, pointer);
    Deselect();
    if (!carry)
        return;
    p.TakeFragmentOfBoardOrOutside(*fragment);
    const Vector3 at = tile->GetTransform().Position();
    engine::Transform& transform = fragment->GetTransform();
    // With the tapped tile at (2, 1) and the pointer at (5, 3), the whole fragment shifts by (3,
    // 2) and keeps its z. The drag's release then decides where it ends up.
    transform.SetPosition(transform.Position() + Vector3(pointer.x - at.x, pointer.y - at.y, 0));
    FragmentDrag(p).Release();
}

void TapPlacement::Forget() const {
    m_Playground.m_TapPressedTile = nullptr;
    m_Playground.m_TapPressedSelected = false;
}
