#pragma once

#include "engine/Vector3.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A level in progress as the player left it: which fragment lies where, on the board or beside it,
// and the view's zoom and pan. Its text is the JSON that the data folder keeps between runs.
struct LevelLayout {
    struct Piece {
        // The home cells of the fragment's tiles, in the fragment's order: which fragment it is.
        std::vector<int> Tiles;
        // The fragment's world position (x, y) under the layout's zoom and pan.
        engine::Vector3 Position;
        bool OnBoard = false;
    };

    int Level = 1;
    std::string LevelFile;
    float Zoom = 1;
    engine::Vector3 Pan;
    // Back to front, the order in which they are drawn.
    std::vector<Piece> Fragments;

    std::string ToText() const;
    // None, with what is wrong and where in problem, for a text that is not such a layout.
    static std::optional<LevelLayout> FromText(std::string_view text, std::string& problem);
};
