#pragma once

namespace engine {

// How sparing with power the game should be where it runs: a page (most often on a phone) runs on a
// battery and rests when nobody plays; a desktop window keeps every look going.
class PowerProfile {
public:
    // True where the game should stop what moves only for show once nobody has touched it for a
    // while, so that its frames change nothing and cost next to nothing.
    static bool RestsWhenUntouched();
};

} // namespace engine
