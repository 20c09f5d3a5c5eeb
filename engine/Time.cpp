/*
 * Advances the frame clocks: BeginFrame scales the delta by the current time scale and adds both
 * deltas to running totals, so a scale change leaves time already counted untouched.
 */
#include "engine/Time.h"

namespace engine {

float Time::s_DeltaTime = 0;
float Time::s_UnscaledDeltaTime = 0;
float Time::s_TimeScale = 1;
int Time::s_FrameCount = 0;
double Time::s_ScaledTime = 0;
double Time::s_UnscaledTime = 0;

void Time::BeginFrame(float unscaledDelta) {
    s_UnscaledDeltaTime = unscaledDelta;
    s_DeltaTime = unscaledDelta * s_TimeScale;
    s_UnscaledTime += unscaledDelta;
    s_ScaledTime += s_DeltaTime;
}

void Time::Reset() {
    s_DeltaTime = 0;
    s_UnscaledDeltaTime = 0;
    s_TimeScale = 1;
    s_FrameCount = 0;
    s_ScaledTime = 0;
    s_UnscaledTime = 0;
}

} // namespace engine
