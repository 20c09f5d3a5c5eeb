#pragma once

#include "engine/Color.h"

#include <memory>

namespace engine {
class Texture2D;
}

// Makes a level's picture out of any photo: the centre square, scaled to the levels' picture size.
class LevelPicture {
public:
    // The centre square of the source (side = its shorter side), resampled to size × size: each
    // output pixel averages the source pixels under it, or interpolates when the square is smaller.
    static std::shared_ptr<engine::Texture2D> CentreSquare(const engine::Texture2D& source, int size);
    // The square of the source whose lower left corner and side are given in source pixels (kept
    // inside the source), resampled to size × size as above.
    static std::shared_ptr<engine::Texture2D> Square(const engine::Texture2D& source, float left,
                                                     float bottom, float side, int size);
    // A dark tint of the picture's average colour, for the camera's clear colour behind it.
    static engine::Color BackgroundColorFor(const engine::Texture2D& picture);
};
