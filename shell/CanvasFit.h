#pragma once

#include "engine/Component.h"

// Keeps the whole reference layout of its canvas on screen as the window changes shape: screens
// wider than the layout scale it by their height, others by their width.
class CanvasFit : public engine::Behaviour<CanvasFit> {
public:
    // The match for a screen of this size against a reference layout of that size.
    static float MatchFor(float screenWidth, float screenHeight, float referenceWidth, float referenceHeight);

protected:
    void Awake() override { Fit(); }
    void Update() override { Fit(); }

private:
    void Fit();
};
