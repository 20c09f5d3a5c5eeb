#pragma once

#include <cstdint>
#include <string>

namespace engine {

// How sound reaches the player: a silent device rendered in real time by a thread of ours (tests,
// headless runs), or the system's default output.
enum class AudioMode { Silent, Default };

// The one OpenAL device and context of the process. Sources and clips need it open; the first of
// them opens the silent device when nobody chose one before.
class AudioDevice {
public:
    // Opens a device of the mode, replacing the open one. Default falls back to the silent device
    // when the system has no output. Throws AudioError when not even the silent device opens.
    static void Open(AudioMode mode);
    // Opens the silent device unless a device is open; false (with an error logged) when it cannot.
    static bool EnsureOpen();
    static void Close();

    static bool IsOpen();
    // The mode of the open device: Silent also after a fallback.
    static AudioMode Mode();
    // The OpenAL name of the open device ("" when closed).
    static std::string DeviceName();
    // Identifies the open device (0 when closed): AL names made under another generation are dead.
    static std::uint64_t Generation();
    // Sample frames the silent device has rendered since it opened (0 for a system device).
    static std::int64_t RenderedFrames();
    // The loudest sample (0 … 1) of the silent device's latest 10 ms of output: what a listener
    // would hear, for tests (0 for a system device).
    static float OutputPeak();
};

} // namespace engine
