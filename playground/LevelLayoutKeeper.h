#pragma once

#include <string>

class PlaygroundController;
struct LevelLayout;

// Keeps the level in progress across runs: the placements of the playground's fragments, on the
// board and beside it, and the view's zoom and pan, written to the data folder (LevelLayoutFile)
// and laid out again when the same level starts. A kept layout that does not fit the level (its file
// changed, or it is damaged) is dropped with a warning, and the level starts afresh.
class LevelLayoutKeeper {
public:
    explicit LevelLayoutKeeper(PlaygroundController& playground) : m_Playground(playground) {}

    // Writes the level as it lies now; a fragment held meanwhile counts where it was picked up.
    // Nothing in creation mode, once the level is won, or while nothing was picked up and the view
    // has not moved (an untouched level starts with the layout of the screen it starts on).
    void Save() const;
    // Lays out the kept layout of this level, if there is one, on the level as it starts.
    void Restore() const;

private:
    LevelLayout Capture() const;
    // Empty when the layout was laid out; else what does not fit, and the level is left as it was.
    std::string Apply(const LevelLayout& layout) const;

    PlaygroundController& m_Playground;
};
