#pragma once

#include "engine/Component.h"

// The bevel pass: renders every fragment once at level start and bakes the result.
class RawCameraController : public engine::Behaviour<RawCameraController> {
public:
    void RenderAllFragments();
};
