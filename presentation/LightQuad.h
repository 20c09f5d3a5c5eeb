#pragma once

#include "presentation/ShadedQuad.h"

// A cell of the light grid: glows while a fragment is over it. A faded-out light is not drawn.
class LightQuad : public engine::Behaviour<LightQuad, ShadedQuad> {
protected:
    void Update() override;
};
