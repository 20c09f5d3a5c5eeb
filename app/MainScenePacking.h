#pragma once

struct MainSceneSettings;
class PackingEngine;

// The creation mode's packing area: its scaled parent, the floor and walls that hold the heap, the
// spawn point, the copies' surface, gravity, which layers the packed copies collide with, and the
// game's start layout that an accepted heap must fit.
class MainScenePacking {
public:
    static void Build(PackingEngine& packing, const MainSceneSettings& settings, float outsideBoardScale,
                      float boardScale);
};
