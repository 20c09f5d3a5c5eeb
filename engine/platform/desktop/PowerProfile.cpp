/*
 * Tells callers that the desktop does not rest while untouched.
 */
#include "engine/platform/PowerProfile.h"

namespace engine {

bool PowerProfile::RestsWhenUntouched() {
    return false;
}

} // namespace engine
