/*
 * Keeps the drawing order as a list of references and turns list positions into depths. Reordering
 * alone moves nothing on screen: ApplyDepths has to run afterwards.
 */
#include "playground/RenderPriorityList.h"

#include "core/FragmentController.h"

using engine::Vector3;

void RenderPriorityList::Append(FragmentController* fragment) {
    m_Fragments.emplace_back(fragment);
}

void RenderPriorityList::MoveToEnd(FragmentController* fragment) {
    // Removes each entry equal to the fragment, so it is listed once afterwards, even if it was
    // absent before.
    m_Fragments.remove(fragment);
    m_Fragments.emplace_back(fragment);
}

std::vector<FragmentController*> RenderPriorityList::Fragments() const {
    std::vector<FragmentController*> fragments;
    for (const auto& ref : m_Fragments)
        if (FragmentController* fragment = ref.Get())
            fragments.push_back(fragment);
    return fragments;
}

// A destroyed fragment keeps its place in the count, so the others keep their depths.
void RenderPriorityList::ApplyDepths(float step) const {
    int index = 0;
    // With a step of 0.5 the third entry gets z -1, even if the second is destroyed.
    for (const auto& ref : m_Fragments) {
        if (FragmentController* fragment = ref.Get()) {
            Vector3 p = fragment->GetTransform().Position();
            fragment->GetTransform().SetPosition({p.x, p.y, -step * static_cast<float>(index)});
        }
        ++index;
    }
}
