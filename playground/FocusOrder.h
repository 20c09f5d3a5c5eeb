#pragma once

#include "core/FragmentController.h"
#include "engine/Ref.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"

#include <vector>

class PlaygroundController;

// The keyboard's order of focus: the fragments beside the board, then those on it (each group in the
// level's order), while the board takes play; then the UI controls a press can reach, in the order
// of their canvases and hierarchy (the top bar, or only an open panel's controls).
class FocusOrder {
public:
    // A fragment or a control.
    struct Target {
        engine::Ref<FragmentController> Fragment;
        engine::Ref<engine::Selectable> Control;
        // A control's rectangle on screen, in pixels from the lower left.
        engine::Rect Screen;

        bool Empty() const { return !Fragment && !Control; }
        bool Is(const Target& other) const;
    };

    static std::vector<Target> Of(const PlaygroundController& playground, bool withFragments);
    // The target after (step 1) or before (step −1) the current one, round the order; the first or
    // the last when the current one is not in it; empty for an empty order.
    static Target Step(const std::vector<Target>& order, const Target& current, int step);
    // The first fragment beside the board that follows `after` in the level's order, round the level;
    // null when none lies beside the board.
    static FragmentController* NextBesideBoard(const PlaygroundController& playground,
                                               const FragmentController& after);
};
