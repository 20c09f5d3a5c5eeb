#pragma once

#include "core/PuzzleStatus.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

#include <vector>

class FragmentController;
class PlaygroundController;

// The player's put-downs, newest last, each with where and how its fragment lay before it, so that
// they can be taken back one by one to the level's start. A completed level takes none back.
class PutDownHistory {
public:
    struct Step {
        engine::Ref<FragmentController> Fragment;
        engine::Vector3 Position;
        bool WasOnBoard = false;
    };

    void Record(FragmentController& fragment, engine::Vector3 position, bool wasOnBoard);
    bool Empty() const { return m_Steps.empty(); }
    size_t Count() const { return m_Steps.size(); }
    // Puts the newest put-down's fragment back where it lay before it; false when there is none to take
    // back, the level is complete or a fragment is held.
    bool Undo(PlaygroundController& playground);

private:
    std::vector<Step> m_Steps;
};
