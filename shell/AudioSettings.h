#pragma once

#include "shell/AudioClipWithVolume.h"
#include "shell/AudioClipsWithVolume.h"

#include <filesystem>

// The game's sound effects and music, and the least time between two drag sounds.
struct AudioSettings {
    float NextDragSoundInterval = 0.1f;
    AudioClipWithVolume GameWon;
    AudioClipWithVolume BackgroundMusic;
    AudioClipsWithVolume PlacedOnBoard;
    AudioClipsWithVolume PlacedOutsideBoard;
    AudioClipsWithVolume WrongPlacement;
    AudioClipWithVolume MenuClick;
    AudioClipWithVolume DragStart;
    AudioClipsWithVolume DragOnBoard;
    AudioClipsWithVolume DragOutsideBoard;

    // Reads a settings file and decodes every clip it names once (a file named twice is one clip);
    // clip names are paths inside assetsDir. Throws engine::SettingsError naming the file and field
    // for a malformed file, a volume outside 0 … 2, a negative interval, or a clip that is unsafe,
    // missing or not a sound.
    static AudioSettings Load(const std::filesystem::path& file, const std::filesystem::path& assetsDir);
};
