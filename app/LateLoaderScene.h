#pragma once

struct GameAssets;

// Builds the late-loader scene, where the services that live for the whole run wake: the audio
// manager, analytics and remote configuration. Services that must be ready before the game shows register
// their loading tasks here.
class LateLoaderScene {
public:
    static constexpr int kBuildIndex = 1;
    static void Build(const GameAssets& assets);
};
