#include "engine/platform/MotionPreference.h"

#include <emscripten.h>

namespace engine {

namespace {

// Asked anew each time: the player may change the system's setting while the page is open.
EM_JS(int, PageReducesMotion, (), {
    return typeof matchMedia == 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});

} // namespace

bool MotionPreference::PlatformPrefersReducedMotion() {
    return PageReducesMotion() != 0;
}

} // namespace engine
