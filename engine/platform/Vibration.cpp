#include "engine/platform/Vibration.h"

#include "engine/EngineState.h"

namespace engine {

namespace {

int s_Pulses = 0;
[[maybe_unused]] const bool kResetRegistered = EngineState::AddReset([] { s_Pulses = 0; });

} // namespace

// What the platform does with a pulse (engine/platform/desktop/, engine/platform/web/).
void VibratePlatform(int milliseconds);

void Vibration::Pulse(int milliseconds) {
    if (milliseconds <= 0)
        return;
    ++s_Pulses;
    VibratePlatform(milliseconds);
}

int Vibration::PulsesRequested() {
    return s_Pulses;
}

} // namespace engine
