#pragma once

#include "core/GeneratorFragment.h"
#include "engine/Vector3.h"

#include <cstddef>
#include <deque>
#include <vector>

class PlaygroundController;

// The creation mode's undo and redo: before each Generate, edit and Pack the creation state is kept
// whole (the fragments' cells, the packed copies' places, the selection), and a step back puts the
// kept state on the board again.
class CreationHistory {
public:
    // The steps kept back; older ones are forgotten.
    static constexpr std::size_t kMaxSteps = 50;

    // Keeps the playground's state as the step before a change; the steps undone are gone.
    void Record(const PlaygroundController& playground);
    // Puts the state before the last change back; false when there is none.
    bool Undo(PlaygroundController& playground);
    // Puts the last undone state back; false when there is none.
    bool Redo(PlaygroundController& playground);
    void Clear();
    std::size_t UndoCount() const { return m_Undo.size(); }
    std::size_t RedoCount() const { return m_Redo.size(); }

private:
    struct PackedCopy {
        // The index of the fragment it is a copy of.
        int Fragment = 0;
        engine::Vector3 LocalPosition;
    };
    struct Snapshot {
        std::vector<GeneratorFragment> Fragments;
        // Empty when there is no packing of these fragments.
        std::vector<PackedCopy> Packing;
        int Selected = -1;
    };

    static Snapshot Take(const PlaygroundController& playground);
    static void Restore(PlaygroundController& playground, const Snapshot& snapshot);

    std::deque<Snapshot> m_Undo;
    std::deque<Snapshot> m_Redo;
};
