/*
 * Decides where the focus goes next among fragments and on-screen controls. Of builds the list
 * afresh from the present state, and Step looks up the current target in it by identity, so a
 * target from an earlier list can still be found. NextBesideBoard works on the fragments alone.
 */
#include "playground/FocusOrder.h"

#include "core/FragmentController.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "playground/PlaygroundController.h"

#include <algorithm>

// The screen place is not compared, so a control that has moved is still the same target.
bool FocusOrder::Target::Is(const Target& other) const {
    return Fragment.Get() == other.Fragment.Get() && Control.Get() == other.Control.Get();
}

std::vector<FocusOrder::Target> FocusOrder::Of(const PlaygroundController& playground, bool withFragments) {
    std::vector<Target> order;
    if (withFragments)
        for (const PuzzleStatus group : {PuzzleStatus::LayingOutsideBoard, PuzzleStatus::LayingOnBoard})
            for (FragmentController* fragment : playground.Fragments())
                if (fragment->PuzzleStatus() == group && !fragment->GetAllTiles().empty())
                    order.push_back({fragment, nullptr, {}});
    for (const engine::EventSystem::ControlOnScreen& control : engine::EventSystem::ReachableControls())
        order.push_back({nullptr, control.Control, control.Screen});
    return order;
}

FocusOrder::Target FocusOrder::Step(const std::vector<Target>& order, const Target& current, int step) {
    if (order.empty())
        return {};
    const auto found =
        std::find_if(order.begin(), order.end(), [&](const Target& target) { return target.Is(current); });
    // Without a current target, or when it has left the list, a forward step enters at the front
    // and a backward one at the back.
    if (current.Empty() || found == order.end())
        return step > 0 ? order.front() : order.back();
    const auto count = static_cast<long>(order.size());
    // The remainder of a negative step is negative in C++, hence the added count: from index 0 of
    // 5, step -1 gives (0 - 1 + 5) % 5 = 4.
    const long index = ((found - order.begin()) + step % count + count) % count;
    return order[static_cast<size_t>(index)];
}

FragmentController* FocusOrder::NextBesideBoard(const PlaygroundController& playground,
                                                const FragmentController& after) {
    const std::vector<FragmentController*> fragments = playground.Fragments();
    const auto at = std::find(fragments.begin(), fragments.end(), &after);
    if (at == fragments.end())
        return nullptr;
    const size_t start = static_cast<size_t>(at - fragments.begin());
    // Starts at 1 so that the given fragment is not returned itself. With four fragments and start
    // 2 it tries 3, 0 and 1.
    for (size_t i = 1; i < fragments.size(); ++i) {
        FragmentController* next = fragments[(start + i) % fragments.size()];
        if (next->PuzzleStatus() == PuzzleStatus::LayingOutsideBoard)
            return next;
    }
    return nullptr;
}
