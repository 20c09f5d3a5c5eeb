#pragma once

#include "engine/Ref.h"

#include <list>
#include <vector>

class FragmentController;

// The fragments from back to front. Each one's depth (world z) is a step nearer the camera than
// the one before it, so later fragments are drawn over earlier ones.
class RenderPriorityList {
public:
    void Clear() { m_Fragments.clear(); }
    void Append(FragmentController* fragment);
    // Moves a fragment to the end of the list, in front of all others.
    void MoveToEnd(FragmentController* fragment);
    // The live fragments in list order.
    std::vector<FragmentController*> Fragments() const;
    // Gives the fragment at index i the world z -step × i; x and y stay.
    void ApplyDepths(float step) const;

private:
    std::list<engine::Ref<FragmentController>> m_Fragments;
};
