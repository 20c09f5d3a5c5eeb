#pragma once

#include "engine/Component.h"

// Draws its canvas's labels at the text size the player chose, from the frame the choice is made.
class CanvasTextSize : public engine::Behaviour<CanvasTextSize> {
protected:
    void Awake() override { Follow(); }
    void Update() override { Follow(); }

private:
    void Follow();
};
