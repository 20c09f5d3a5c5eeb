#pragma once

namespace engine {

// Where a label's lines sit in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// What a label does with a line wider than its rectangle.
enum class TextOverflow {
    Wrap,    // breaks it at the last space that fits, or inside a word longer than the width
    Overflow // lets it run past the edges
};

} // namespace engine
