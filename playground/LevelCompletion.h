#pragma once

#include <vector>

class FragmentController;

// When a level is won, and what that sets off in the other subsystems.
class LevelCompletion {
public:
    // Every tile of the fragment lies over its home cell.
    static bool TilesAreHome(const FragmentController& fragment);
    // Every tile of every fragment lies over its home cell; free tiles do not count.
    static bool AllTilesAreHome(const std::vector<FragmentController*>& fragments);
    // Stores the next level as the progress, opens the end panel, shows the board's corner pieces,
    // reports the level's end to analytics and plays the win sound, in that order.
    static void Announce();
};
