#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A settings file that cannot be read, parsed or bound; the message names the file and the field.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace engine
