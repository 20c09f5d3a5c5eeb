#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
}

// The main scene's panels around the board.
class UIManager : public engine::Behaviour<UIManager> {
public:
    // Hidden until the level is complete.
    engine::Ref<engine::SceneObject> EndLevelPanel;

    static UIManager* ActiveInstance() { return s_ActiveInstance.Get(); }

    void ShowEndLevelPanel();

protected:
    void Awake() override { s_ActiveInstance = this; }

private:
    static inline engine::Ref<UIManager> s_ActiveInstance;
};
