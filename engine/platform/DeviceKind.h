#pragma once

#include <optional>

namespace engine {

// What kind of device the game runs on, as the build knows it.
class DeviceKind {
public:
    // Phones and tablets; desktop builds are not.
    static bool IsMobilePlatform();
    // Makes IsMobilePlatform answer as given (none: the platform's own answer); tests.
    static void SimulateMobilePlatform(std::optional<bool> mobile);
    // Back to the platform's own answer.
    static void Reset() { SimulateMobilePlatform(std::nullopt); }
};

} // namespace engine
