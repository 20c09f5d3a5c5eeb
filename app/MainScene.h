#pragma once

struct GameAssets;

// Builds the main (game) scene: camera, playground with its puzzle root and templates, the level
// controllers and the progress keeper.
class MainScene {
public:
    static constexpr int kBuildIndex = 2;
    static void Build(const GameAssets& assets);
};
