#pragma once

#include "authoring/StartLayoutFit.h"
#include "engine/Vector2.h"
#include "engine/physics/PhysicsSandbox.h"

#include <vector>

// What a packing search works from, taken from the scene once on the main thread, so that its
// attempts can run anywhere: each fragment's tiles and start point, the packing area's walls and
// frame, and the rule by which a heap is accepted.
struct PackingSetup {
    struct Piece {
        // The board cell of each tile, as the level file lists them.
        std::vector<int> Cells;
        // Where the copy's body starts in the world, and its tiles around that point.
        engine::Vector2 Start;
        std::vector<engine::PhysicsSandbox::Box> Tiles;
    };
    std::vector<Piece> Pieces;
    struct Wall {
        engine::PhysicsSandbox::Box Box;
        engine::PhysicsSandbox::Surface Material;
    };
    std::vector<Wall> Walls;
    engine::PhysicsSandbox::Surface CopyMaterial;
    engine::Vector2 Gravity{0, -9.81f};
    // The packing area's frame: a copy at world point p is stored at (p - Origin) / Scale.
    engine::Vector2 Origin;
    engine::Vector2 Scale{1, 1};
    StartLayoutFit Fit;
    // Ten attempts at each of four field sizes: the first, then one step larger each time.
    int AttemptsPerField = 10;
    int Fields = 4;
    float FirstFieldSize = 18;
    float FieldStep = 1;

    int TotalAttempts() const { return AttemptsPerField > 0 && Fields > 0 ? AttemptsPerField * Fields : 0; }
    // The field size that attempt index (from 0) must stay below.
    float FieldSizeOf(int index) const {
        const int field = AttemptsPerField > 0 ? index / AttemptsPerField : 0;
        return FirstFieldSize + static_cast<float>(field) * FieldStep;
    }
};
