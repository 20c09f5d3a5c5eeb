/*
 * Reports no wish for reduced motion, without asking the system.
 */
#include "engine/platform/MotionPreference.h"

namespace engine {

bool MotionPreference::PlatformPrefersReducedMotion() {
    return false;
}

} // namespace engine
