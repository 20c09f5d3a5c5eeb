#pragma once

#include "engine/Vector2.h"

#include <string>
#include <vector>

// Where the game lays a level's fragments out when the level starts, worked out from the level
// file alone: the stored places scaled down beside the board, each pivot on the middle of its
// tiles, the pivots spread sideways on wide screens, the tiles' vertical middle moved to its height
// on screen. It tells whether they then lie on every portrait phone screen from 9:16 to 9:21, below
// the board and apart from each other, so that the packing keeps only heaps a player can reach.
class StartLayoutFit {
public:
    // The game scene's values that the start layout depends on.
    struct Settings {
        int BoardSizeX = 5;
        int BoardSizeY = 5;
        float BoardScale = 1;
        float OutsideBoardScale = 0.7f;
        // Half the height the camera shows, and the point it looks at.
        float CameraHalfHeight = 6;
        engine::Vector2 CameraCentre{0, -1.4f};
        float CenterFragmentTilesY = 0.77f;
        // The room kept free between a tile and the screen's edge or the board.
        float Margin = 0.1f;
    };
    struct Fragment {
        std::vector<int> Cells;
        // The stored start position, in creation-mode units.
        engine::Vector2 Position;
    };
    struct Rect {
        engine::Vector2 Min;
        engine::Vector2 Max;
    };

    static constexpr float kWidestAspect = 9.0f / 16.0f;
    static constexpr float kNarrowestAspect = 9.0f / 21.0f;
    // Screens wider than this spread the fragments sideways: a little narrower than 9 : 16.
    static constexpr float kWideScreenAspect = 0.55625f;
    static constexpr float kWideScreenFactor = 1.15f;

    Settings Values;

    // 1.15 on screens wider than 0.55625 : 1, else 1.
    static float AspectFactor(float aspect);
    // Each fragment's tiles in the world as the level starts on a screen of that aspect.
    std::vector<std::vector<Rect>> Layout(const std::vector<Fragment>& fragments, float aspect) const;
    // Why the fragments would not all fit a portrait phone screen, or empty when they do.
    std::string Problem(const std::vector<Fragment>& fragments) const;

private:
    std::string ProblemAt(const std::vector<Fragment>& fragments, float aspect) const;
};
