#include "engine/platform/DeviceKind.h"

#include <emscripten.h>

namespace engine {

namespace {

// Asked anew each time: a tablet with a keyboard cover may switch between finger and mouse.
EM_JS(int, PrimaryPointerIsCoarse, (),
      { return typeof matchMedia == 'function' && matchMedia('(pointer: coarse)').matches ? 1 : 0; });

} // namespace

// A page on a phone or tablet is played by the finger, which covers what it drags.
bool DeviceKind::PlatformIsMobile() {
    return PrimaryPointerIsCoarse() != 0;
}

} // namespace engine
