/*
 * Keeps whole snapshots of the creation state on two stacks. Undo and Redo mirror each other: each
 * puts the present state on the other stack, then restores the newest of its own. Record has to
 * run before a change, since it takes the state as it stands. Snapshots hold cell hashes and
 * fragment indices instead of pointers, because Restore regenerates the fragments.
 */
#include "playground/CreationHistory.h"

#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "playground/PlaygroundController.h"

#include <algorithm>

namespace {

// Sorting makes two fragments with the same cells compare equal whatever the order of their tiles;
// Take uses this to match a packed copy to its fragment.
std::vector<int> SortedCells(const FragmentController& fragment) {
    std::vector<int> cells;
    for (const PuzzleTile* tile : fragment.GetAllTiles())
        cells.push_back(tile->FinalBoardHash());
    std::sort(cells.begin(), cells.end());
    return cells;
}

} // namespace

void CreationHistory::Record(const PlaygroundController& playground) {
    m_Undo.push_back(Take(playground));
    if (m_Undo.size() > kMaxSteps)
        m_Undo.pop_front();
    // The undone states followed from a course that the new change leaves, so they can no longer
    // be reached.
    m_Redo.clear();
}

bool CreationHistory::Undo(PlaygroundController& playground) {
    if (m_Undo.empty())
        return false;
    // Taken before Restore, which overwrites the present state.
    m_Redo.push_back(Take(playground));
    Snapshot back = std::move(m_Undo.back());
    m_Undo.pop_back();
    Restore(playground, back);
    return true;
}

bool CreationHistory::Redo(PlaygroundController& playground) {
    if (m_Redo.empty())
        return false;
    // No trimming is needed: an undo or redo only moves a step across, so both stacks together
    // stay within kMaxSteps.
    m_Undo.push_back(Take(playground));
    Snapshot again = std::move(m_Redo.back());
    m_Redo.pop_back();
    Restore(playground, again);
    return true;
}

void CreationHistory::Clear() {
    m_Undo.clear();
    m_Redo.clear();
}

CreationHistory::Snapshot CreationHistory::Take(const PlaygroundController& playground) {
    Snapshot snapshot;
    const std::vector<FragmentController*> fragments = playground.Fragments();
    std::vector<std::vector<int>> cells;
    for (size_t i = 0; i < fragments.size(); ++i) {
        GeneratorFragment description;
        for (const PuzzleTile* tile : fragments[i]->GetAllTiles())
            description.AddTile(tile->FinalBoardHash());
        snapshot.Fragments.push_back(std::move(description));
        cells.push_back(SortedCells(*fragments[i]));
        if (fragments[i] == playground.CreatorSelectedFragment())
            snapshot.Selected = static_cast<int>(i);
    }
    // A packing of other cells than the board's (edited since) cannot be saved: it is not kept.
    const PackingEngine* packing = PackingEngine::ActiveInstance();
    if (!packing)
        return snapshot;
    // A single copy that is gone, or whose cells match no fragment, voids the whole packing; a
    // fragment that gained a cell after packing does this. The entries of cells run parallel to
    // fragments, so the place of the match is the fragment's index.
    for (const auto& ref : packing->PackedControllers) {
        const FragmentController* copy = ref.Get();
        auto match = copy ? std::find(cells.begin(), cells.end(), SortedCells(*copy)) : cells.end();
        if (match == cells.end()) {
            snapshot.Packing.clear();
            break;
        }
        snapshot.Packing.push_back(
            {static_cast<int>(match - cells.begin()), copy->GetTransform().LocalPosition()});
    }
    // Catches a fragment without a copy, such as three copies for four fragments.
    if (snapshot.Packing.size() != fragments.size())
        snapshot.Packing.clear();
    return snapshot;
}

// The fragments come first, because the packed copies are made from them and the selection is an
// index into them. Both uses need the regenerated fragments in the order of the snapshot's
// descriptions.
void CreationHistory::Restore(PlaygroundController& playground, const Snapshot& snapshot) {
    const std::vector<FragmentController*> fragments =
        playground.RegenerateAllFragmentsFromDescription(snapshot.Fragments);
    if (PackingEngine* packing = PackingEngine::ActiveInstance(); packing && !snapshot.Packing.empty()) {
        std::vector<FragmentController*> order;
        for (const PackedCopy& copy : snapshot.Packing)
            order.push_back(fragments.at(static_cast<size_t>(copy.Fragment)));
        packing->PackedControllers = packing->InstantiateFragmentsFromDescription(order);
        // Copy k belongs to entry k of the snapshot's packing, since order was filled from it; the
        // kept place replaces the one the copy was made at.
        for (size_t k = 0; k < packing->PackedControllers.size(); ++k)
            if (FragmentController* copy = packing->PackedControllers[k].Get())
                copy->GetTransform().SetLocalPosition(snapshot.Packing[k].LocalPosition);
    }
    if (snapshot.Selected >= 0 && static_cast<size_t>(snapshot.Selected) < fragments.size()) {
        FragmentController* selected = fragments[static_cast<size_t>(snapshot.Selected)];
        playground.m_CreatorSelectedFragment = selected;
        selected->JustSelectedInCreator();
    }
}
