#pragma once

#include "engine/input/InputEvent.h"

namespace engine {

// Synthetic touches (autoplay) entering where the platform's own touches enter. On the desktop
// that is Input. In a browser a finger's events become the page's touch events on the canvas, so
// that they take the whole way a person's touches take (the browser, SDL, the event pump) and
// arrive within the same frame.
class TouchInjector {
public:
    static void Post(const InputEvent& event);
};

} // namespace engine
