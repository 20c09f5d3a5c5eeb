/*
 * Answers whether the device is a mobile one, letting a simulated answer, while one is set, stand
 * in for the platform's own.
 */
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
    return PlatformIsMobile();
}

void DeviceKind::SimulateMobilePlatform(std::optional<bool> mobile) {
    Simulated() = mobile;
}

} // namespace engine
