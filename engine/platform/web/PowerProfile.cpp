/*
 * Tells callers that a page does rest while nobody touches it.
 */
#include "engine/platform/PowerProfile.h"

namespace engine {

bool PowerProfile::RestsWhenUntouched() {
    return true;
}

} // namespace engine
