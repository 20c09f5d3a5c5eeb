#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <vector>

class FragmentController;

// The grid of light cells around and under the board that glows under dragged fragments.
class BoardLightController : public engine::Behaviour<BoardLightController> {
public:
    static BoardLightController* ActiveInstance() { return s_ActiveInstance.Get(); }

    void RegenerateLights();
    bool UpdateShadowForFragments(const std::vector<FragmentController*>& fragments);

protected:
    void Awake() override { s_ActiveInstance = this; }

private:
    static inline engine::Ref<BoardLightController> s_ActiveInstance;
};
