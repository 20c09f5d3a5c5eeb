#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
}

// In level-testing builds asks for the tester's name before the board can be played; elsewhere a
// player without a name is called "Unknown".
class TestingPlayerNameController : public engine::Behaviour<TestingPlayerNameController> {
public:
    // The player-name panel.
    engine::Ref<engine::SceneObject> RootToControl;

protected:
    void Awake() override;
};
