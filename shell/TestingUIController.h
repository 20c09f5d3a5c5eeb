#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
}

// Swaps the normal UI for the final UI once the last level of the catalogue is complete.
class TestingUIController : public engine::Behaviour<TestingUIController> {
public:
    engine::Ref<engine::SceneObject> NormalUI;
    engine::Ref<engine::SceneObject> FinalUI;

protected:
    void Awake() override { Refresh(); }
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();
};
