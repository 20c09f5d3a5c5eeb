/*
 * Answers whether the player wants less motion, preferring a simulated answer over the platform's.
 */
#include "engine/platform/MotionPreference.h"

#include "engine/EngineState.h"

namespace engine {

namespace {

std::optional<bool>& Simulated() {
    static std::optional<bool> reduced;
    return reduced;
}

// Registered during static initialisation, so an engine state reset also drops the simulated
// answer.
[[maybe_unused]] const bool kResetRegistered = EngineState::AddReset([] { Simulated().reset(); });

} // namespace

bool MotionPreference::SystemPrefersReducedMotion() {
    if (Simulated())
        return *Simulated();
    return PlatformPrefersReducedMotion();
}

void MotionPreference::Simulate(std::optional<bool> reduced) {
    Simulated() = reduced;
}

} // namespace engine
