#pragma once

#include <functional>
#include <string>

namespace engine {

// What the page's own tests may ask the running program (the page exports fragmora_state): the
// state of play as JSON, from whichever part of the game sets the provider. Elsewhere nobody asks.
class PageProbe {
public:
    static void SetStateProvider(std::function<std::string()> provider);
    // The provider's answer, or "{}" without one.
    static std::string State();
};

} // namespace engine
