#pragma once

class FragmentController;
class PlaygroundController;

// The hint: shows where one fragment belongs. The fragment rises briefly and its home cells glow for
// a few seconds; each use is reported to analytics as "hint_used" with the level.
class FragmentHint {
public:
    explicit FragmentHint(PlaygroundController& playground) : m_Playground(playground) {}

    // The fragment the player holds or has selected by a tap, else the first one that is not home;
    // null when all are.
    FragmentController* Choose() const;
    // Shows the hint for the chosen fragment; false when there is none to show.
    bool Show() const;

private:
    PlaygroundController& m_Playground;
};
