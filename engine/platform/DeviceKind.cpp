#include "engine/platform/DeviceKind.h"

namespace engine {

namespace {

std::optional<bool>& Simulated() {
    static std::optional<bool> mobile;
    return mobile;
}

} // namespace

bool DeviceKind::IsMobilePlatform() {
    if (Simulated())
        return *Simulated();
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return true;
#else
    return false;
#endif
}

void DeviceKind::SimulateMobilePlatform(std::optional<bool> mobile) {
    Simulated() = mobile;
}

} // namespace engine
