#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces a file so that a reader (or a crash) sees the old content or the new, never a mix:
// write a temporary file beside it, fsync, rename over the old one, fsync the directory.
class AtomicFile {
public:
    // False, with the reason in error, when the file could not be written; the old file stays. The
    // new file gets the permission bits of mode (0600 keeps a secret to its owner).
    static bool Write(const std::filesystem::path& file, std::string_view content,
                      std::string* error = nullptr, unsigned mode = 0644);
};

} // namespace engine
