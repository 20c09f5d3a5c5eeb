#pragma once

#include "levels/LevelLayout.h"

#include <filesystem>
#include <optional>

// Where the level in progress is kept between runs: "level-in-progress.json" in the state dir (on
// the page, which gives its data dir, that folder, which IndexedDB keeps). Without a state dir
// nothing is kept.
class LevelLayoutFile {
public:
    static std::filesystem::path Path();
    // Replaces the kept layout atomically; a failure is logged and the old one stays.
    static void Write(const LevelLayout& layout);
    // The kept layout, or none: none is kept, or what is kept is damaged (dropped with a warning).
    static std::optional<LevelLayout> Read();
    // Nothing is kept any more: the level was won or the progress reset.
    static void Forget();
};
