#include <emscripten.h>

namespace engine {

// Browsers without a motor (or without the API, as on iOS) have no navigator.vibrate.
void VibratePlatform(int milliseconds) {
    EM_ASM(
        {
            if (navigator.vibrate)
                navigator.vibrate($0);
        },
        milliseconds);
}

} // namespace engine
