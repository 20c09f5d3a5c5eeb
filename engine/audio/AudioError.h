#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A sound file that cannot be opened or decoded, or an audio device that cannot be opened; the
// message names the file or the device.
class AudioError : public std::runtime_error {
public:
    explicit AudioError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace engine
