#pragma once

#include <filesystem>
#include <string>

// Writes the playground's state as one JSON object, for tools and end-to-end tests.
class StateDump {
public:
    static std::string ToJson();
    // Written atomically; false (with an error logged) when the file cannot be written.
    static bool Write(const std::filesystem::path& file);
};
