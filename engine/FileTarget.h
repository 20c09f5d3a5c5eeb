#pragma once

#include <filesystem>
#include <string>

namespace engine {

// What the game may write at a path: a regular file, or nothing yet. A symbolic link, a device, a
// folder, a fifo or a socket is refused, so that a name planted beside the game's files never
// redirects a write elsewhere and a device is never replaced by a file.
class FileTarget {
public:
    // Empty when the path names a regular file or nothing; otherwise why it may not be written
    // ("it is a symbolic link, not a regular file").
    static std::string Refusal(const std::filesystem::path& file);

    // Opens a regular file for appending, making it when absent, never through a link; -1, with the
    // reason in error, when the path names anything else or cannot be opened.
    static int OpenForAppend(const std::filesystem::path& file, std::string* error = nullptr);
};

} // namespace engine
