#pragma once

#include "authoring/StartLayoutFit.h"
#include "engine/Vector2.h"

#include <optional>
#include <vector>

// Lays fragments out beside the board without the simulation: their tiles on a grid of whole cells
// as wide as the narrowest phone screen allows below the board, filled row by row from the bottom
// left with the larger fragments first, in as few rows as the shapes allow. An arrangement is kept
// only once the game's start layout of it fits every portrait screen, so that a cut whose heaps
// never settle compactly enough still starts on the phone.
class CompactLayout {
public:
    // The stored start position of each fragment (given by its cells, as the level file lists
    // them), or none when no arrangement fits.
    static std::optional<std::vector<engine::Vector2>> Arrange(const StartLayoutFit& fit,
                                                               const std::vector<std::vector<int>>& cells);
    // The grid the screens leave below the board, in whole cells.
    static int Columns(const StartLayoutFit::Settings& s);
    static int MaxRows(const StartLayoutFit::Settings& s);
    // Placements tried for one row count before the next is tried.
    static constexpr int kMaxPlacements = 200000;
    // How far apart the rows may move, the widest first.
    static constexpr float kSpreadFactors[] = {1.2f, 1.15f, 1.1f, 1.05f};

private:
    static std::vector<engine::Vector2> Spread(const StartLayoutFit& fit,
                                               const std::vector<std::vector<int>>& cells,
                                               const std::vector<engine::Vector2>& positions);
};
