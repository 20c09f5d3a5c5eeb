#pragma once

namespace engine {

// A short buzz of the device, where it has a vibration motor and the platform lets a program use it
// (a phone's browser: navigator.vibrate); nothing elsewhere (the desktop).
class Vibration {
public:
    // Asks for one pulse of that many milliseconds; a device without one ignores it.
    static void Pulse(int milliseconds);
    // How many pulses were asked for since the start (or the last engine reset), for tests.
    static int PulsesRequested();
};

} // namespace engine
