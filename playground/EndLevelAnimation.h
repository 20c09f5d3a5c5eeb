#pragma once

class PlaygroundController;

// The end animation of a completed level: the outlines fade, the whole picture replaces the
// fragments, then the board zooms out until it fills 95 % of the visible width.
class EndLevelAnimation {
public:
    explicit EndLevelAnimation(PlaygroundController& playground) : m_Playground(playground) {}

    // Shows the animation as it stands t seconds (unscaled) after completion; the same t gives
    // the same picture, so it may run every frame for the rest of the scene.
    void ShowAt(float t) const;

    static float EaseInOutCubic(float x);
    static float EaseInOutSine(float x);

private:
    void FadeOutlines(float f) const;
    void ZoomTowardsScreenWidth(float e) const;

    PlaygroundController& m_Playground;
};
