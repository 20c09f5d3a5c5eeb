#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

// The plate under the board and its corner pieces.
class BottomController : public engine::Behaviour<BottomController> {
public:
    static BottomController* ActiveInstance() { return s_ActiveInstance.Get(); }

    void RegenerateBottom(int sizeX, int sizeY);
    void UpdateCurrentPicture();

protected:
    void Awake() override { s_ActiveInstance = this; }

private:
    static inline engine::Ref<BottomController> s_ActiveInstance;
};
