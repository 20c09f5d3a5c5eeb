#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

class FragmentController;

// The band a fragment picked up by a tap wears while the palette asks for one (the colour-blind-safe
// palette does): a shape and a colour, so that selection needs no colour contrast alone. Put away
// with the selection, the fragment's own outline comes back.
class SelectionOutline : public engine::Behaviour<SelectionOutline> {
public:
    static void Show(FragmentController& fragment);
    static void Hide(FragmentController& fragment);
    bool IsShown() const { return m_Shown; }

private:
    bool m_Shown = false;
    engine::Color m_Color;
    float m_Width = 0;
};
