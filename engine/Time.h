#pragma once

namespace engine {

// Frame time. Scaled time follows TimeScale; unscaled time is real time (or the fixed frame time of
// a reproducible run). FrameCount is 0 during the first frame.
class Time {
public:
    static float DeltaTime() { return s_DeltaTime; }
    static float UnscaledDeltaTime() { return s_UnscaledDeltaTime; }
    static float TimeScale() { return s_TimeScale; }
    static void SetTimeScale(float scale) { s_TimeScale = scale < 0 ? 0 : scale; }
    static int FrameCount() { return s_FrameCount; }
    // Scaled seconds up to and including the current frame.
    static double ScaledTime() { return s_ScaledTime; }
    // Unscaled seconds since the app started, up to and including the current frame.
    static double TimeSinceStartup() { return s_UnscaledTime; }

    // Called by the frame loop.
    static void BeginFrame(float unscaledDelta);
    static void EndFrame() { ++s_FrameCount; }
    static void Reset();

private:
    static float s_DeltaTime;
    static float s_UnscaledDeltaTime;
    static float s_TimeScale;
    static int s_FrameCount;
    static double s_ScaledTime;
    static double s_UnscaledTime;
};

} // namespace engine
