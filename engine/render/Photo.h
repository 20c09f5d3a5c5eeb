#pragma once

#include "engine/render/Texture2D.h"

#include <memory>
#include <string>

namespace engine {

// A player's photo as the game receives it: the upright picture, reduced to a bounded size, or the
// reason why there is none. Made by PhotoDecoder; handed over by PhotoPicker.
struct Photo {
    // Upright, readable, clamped at its edges, bottom row first; none when the photo cannot be used.
    std::shared_ptr<Texture2D> Picture;
    // Why there is no picture, in the player's language and naming the file; empty when there is one.
    std::string Error;
    // A remark on a picture that is used all the same (it is smaller than a level's picture).
    std::string Note;
    // The file's name as the player knows it (no folders).
    std::string Name;
    // The photo's own size, upright, before any reduction; 0 when it was never read.
    int SourceWidth = 0;
    int SourceHeight = 0;

    explicit operator bool() const { return Picture != nullptr; }
};

} // namespace engine
