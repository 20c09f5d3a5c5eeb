#pragma once

#include <optional>

namespace engine {

// Whether the player asked the system for less motion on screen (a page follows the browser's
// prefers-reduced-motion; the desktop window has no such setting and answers no).
class MotionPreference {
public:
    static bool SystemPrefersReducedMotion();
    // Makes SystemPrefersReducedMotion answer as given (none: the platform's own answer); tests.
    static void Simulate(std::optional<bool> reduced);

private:
    // The platform's own answer (desktop/ and web/).
    static bool PlatformPrefersReducedMotion();
};

} // namespace engine
