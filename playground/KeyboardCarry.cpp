/*
 * Carries one fragment over the board by moving its transform cell by cell. The object holds
 * nothing but a reference to the playground: the carried fragment and its cell live in the
 * playground's fields, so a fresh instance can continue a carry that another began. PickUp chooses
 * a cell and takes the fragment, Move shifts the cell, and both let Place turn it into a world
 * position; PutDown or SendBack ends the carry.
 */
#include "playground/KeyboardCarry.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "playground/FragmentDrag.h"
#include "playground/InputManager.h"
#include "playground/PlayAnnouncer.h"
#include "playground/PlaygroundController.h"
#include "playground/PlaygroundSounds.h"
#include "playground/TapPlacement.h"

#include <set>

using engine::Vector3;

// The carry holds only while its fragment is also the playground's active one. When they differ,
// the stale carry is cleared here, so asking can change the playground's state.
FragmentController* KeyboardCarry::Carried() const {
    PlaygroundController& p = m_Playground;
    FragmentController* carried = p.m_KeyCarried.Get();
    if (carried && carried != p.m_GameplayActiveFragment.Get())
        p.m_KeyCarried = carried = nullptr;
    return carried;
}

void KeyboardCarry::PickUp(FragmentController& fragment) const {
    PlaygroundController& p = m_Playground;
    const std::vector<PuzzleTile*> tiles = fragment.GetAllTiles();
    if (tiles.empty() || p.LevelIsComplete())
        return;
    TapPlacement(p).Deselect();
    int x = 0, y = 0;
    bool found = false;
    // A fragment on the board starts from its present cell, and found then keeps the search below
    // from running.
    if (p.IsOnBoard(&fragment)) {
        tiles.front()->GetCurrentPosition(x, y);
        found = true;
    }
    // Rows from the top, each from the left; the first tile may lie anywhere in its fragment.
    for (const bool free : {true, false})
        for (int row = 2 * p.BoardSizeY - 1; row >= -p.BoardSizeY && !found; --row)
            for (int column = -p.BoardSizeX; column < 2 * p.BoardSizeX && !found; ++column)
                if (Fits(fragment, column, row, free)) {
                    x = column;
                    y = row;
                    found = true;
                }
    if (!found)
        return;
    p.TakeFragmentOfBoardOrOutside(fragment);
    p.m_KeyCarried = &fragment;
    p.m_KeyCarryX = x;
    p.m_KeyCarryY = y;
    Place();
}

void KeyboardCarry::Move(int columns, int rows) const {
    PlaygroundController& p = m_Playground;
    FragmentController* fragment = Carried();
    // The target is tested without the free condition, so a carried fragment can pass over others.
    // A step that would take any tile off the board is refused whole.
    if (!fragment || !Fits(*fragment, p.m_KeyCarryX + columns, p.m_KeyCarryY + rows, false))
        return;
    p.m_KeyCarryX += columns;
    p.m_KeyCarryY += rows;
    Place();
}

void KeyboardCarry::PutDown() const {
    if (!Carried())
        return;
    // The carry is forgotten before the release, while the active fragment stays set for it.
    m_Playground.m_KeyCarried = nullptr;
    FragmentDrag(m_Playground).Release();
}

void KeyboardCarry::SendBack() const {
    PlaygroundController& p = m_Playground;
    FragmentController* fragment = Carried();
    if (!fragment)
        return;
    p.m_KeyCarried = nullptr;
    // The revert runs before the active fragment is cleared; the local pointer still serves the
    // announcement.
    p.RevertPuzzlePositionAfterDragging();
    p.m_GameplayActiveFragment = nullptr;
    PlaygroundSounds::StopDragging();
    PlayAnnouncer(p).PutDown(*fragment, PutDownRules::Outcome::SendBack);
}

bool KeyboardCarry::Fits(const FragmentController& fragment, int x, int y, bool free) const {
    const PlaygroundController& p = m_Playground;
    const std::vector<PuzzleTile*> tiles = fragment.GetAllTiles();
    if (tiles.empty())
        return false;
    std::set<int> taken;
    if (free)
        for (const FragmentController* placed : p.Fragments())
            if (placed != &fragment && p.IsOnBoard(placed))
                for (const PuzzleTile* tile : placed->GetAllTiles())
                    taken.insert(tile->CurrentBoardHash());
    const PuzzleTile& first = *tiles.front();
    // Home cells give the fragment's shape. With the first tile's home at (3, 4) and another's at
    // (4, 4), placing the first on (0, 2) puts the other on (1, 2).
    for (const PuzzleTile* tile : tiles) {
        const int cx = x + tile->FinalBoardX - first.FinalBoardX;
        const int cy = y + tile->FinalBoardY - first.FinalBoardY;
        if (cx < 0 || cy < 0 || cx >= p.BoardSizeX || cy >= p.BoardSizeY)
            return false;
        if (taken.count(PuzzleTile::GetPositionHash(cx, cy)))
            return false;
    }
    return true;
}

void KeyboardCarry::Place() const {
    PlaygroundController& p = m_Playground;
    FragmentController* fragment = p.m_KeyCarried.Get();
    if (!fragment)
        return;
    // The width of one column serves both axes, so cells are taken as square. With the board's
    // left edge at 0 and cells 1 wide, column 2 has its centre at 2.5.
    const float cell = (p.BoardMaxWorldCoords.x - p.BoardMinWorldCoords.x) / static_cast<float>(p.BoardSizeX);
    const Vector3 target{p.BoardMinWorldCoords.x + (static_cast<float>(p.m_KeyCarryX) + 0.5f) * cell,
                         p.BoardMinWorldCoords.y + (static_cast<float>(p.m_KeyCarryY) + 0.5f) * cell, 0};
    engine::Transform& transform = fragment->GetTransform();
    const Vector3 first = fragment->GetAllTiles().front()->GetTransform().Position();
    // The whole fragment moves by what its first tile lacks to the target; z is kept.
    const Vector3 position = transform.Position() + Vector3(target.x - first.x, target.y - first.y, 0);
    transform.SetPosition(position);
    // The pointer's following puts the fragment at the pointer less this offset, every frame.
    const InputManager* input = InputManager::ActiveInstance();
    const Vector3 pointer = input ? input->GetWorldMousePos() : Vector3();
    p.m_GameplayInitialMouseOffsetToFragment = {pointer.x - position.x, pointer.y - position.y, 0};
}
