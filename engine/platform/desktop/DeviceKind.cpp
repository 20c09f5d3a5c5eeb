/*
 * Settled at compile time: true only in Android and iOS builds.
 */
#include "engine/platform/DeviceKind.h"

namespace engine {

bool DeviceKind::PlatformIsMobile() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return true;
#else
    return false;
#endif
}

} // namespace engine
