#pragma once

struct GameAssets;

// Builds the loader scene: the loading controller, whose object carries the loading canvas (the
// background and the logo) through the scene changes, and the fade that ends the sequence.
class LoaderScene {
public:
    static constexpr int kBuildIndex = 0;
    // Over every other canvas while it fades out above the main scene.
    static constexpr int kCanvasSortingOrder = 100;
    static void Build(const GameAssets& assets);
};
