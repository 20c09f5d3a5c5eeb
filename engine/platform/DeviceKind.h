#pragma once

#include <optional>

namespace engine {

// What kind of device the game runs on, as the platform knows it.
class DeviceKind {
public:
    // Phones and tablets: an Android or iOS build, and a page whose primary pointer is coarse (a
    // finger); the desktop window never is.
    static bool IsMobilePlatform();
    // Makes IsMobilePlatform answer as given (none: the platform's own answer); tests.
    static void SimulateMobilePlatform(std::optional<bool> mobile);
    // Back to the platform's own answer.
    static void Reset() { SimulateMobilePlatform(std::nullopt); }

private:
    // The platform's own answer (desktop/ and web/).
    static bool PlatformIsMobile();
};

} // namespace engine
