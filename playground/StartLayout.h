#pragma once

#include <vector>

namespace engine {
class Camera;
}

class FragmentController;
class PuzzleTile;

// Lays a level's fragments out beside the board when the level starts.
class StartLayout {
public:
    // Screens wider than 0.55625 : 1 (a little narrower than 9 : 16) spread the fragments 15 %
    // further sideways.
    static float AspectFactor(int screenWidth, int screenHeight);
    // Multiplies each fragment's local x by the screen's aspect factor.
    static void WidenOnWideScreens(const std::vector<FragmentController*>& fragments);
    // Moves the fragments up or down together so that the vertical middle of the centres of their
    // tiles (free tiles left out) lies `centreFromTop` of the screen height below its top edge.
    static void MoveToScreenHeight(const std::vector<FragmentController*>& fragments,
                                   const std::vector<PuzzleTile*>& tiles, const engine::Camera& camera,
                                   float centreFromTop);
};
