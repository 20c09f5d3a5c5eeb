#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Reads files that come from outside (assets, settings, the preference store) without trusting
// them: only a regular file (a symlink counts by what it points to) up to a size limit that fits
// its kind. A directory, a device such as /dev/zero or a FIFO is refused instead of aborting,
// reading without end or blocking. Nothing here throws.
class BoundedFile {
public:
    // Size limits by kind of file, in bytes.
    static constexpr std::uint64_t kMiB = 1024 * 1024;
    static constexpr std::uint64_t kLevelDataLimit = 1 * kMiB;
    static constexpr std::uint64_t kSettingsLimit = 4 * kMiB;
    static constexpr std::uint64_t kPictureLimit = 32 * kMiB;
    // A player's photo: a 108-megapixel camera's JPEG, or a large PNG.
    static constexpr std::uint64_t kPhotoLimit = 256 * kMiB;
    static constexpr std::uint64_t kFontLimit = 32 * kMiB;
    static constexpr std::uint64_t kSoundLimit = 64 * kMiB;
    static constexpr std::uint64_t kPreferencesLimit = 16 * kMiB;
    static constexpr std::uint64_t kContainerLimit = 256 * kMiB;

    // The whole file, or none with the reason in error ("is a directory", "is larger than …",
    // the system's message for a missing or unreadable file).
    static std::optional<std::vector<std::uint8_t>>
    ReadBytes(const std::filesystem::path& file, std::uint64_t limit, std::string* error = nullptr);
    static std::optional<std::string> ReadText(const std::filesystem::path& file, std::uint64_t limit,
                                               std::string* error = nullptr);
    // A descriptor open for reading on a checked regular file, or -1 with the reason in error. The
    // caller closes it. For libraries that read from a descriptor themselves.
    static int Open(const std::filesystem::path& file, std::uint64_t limit, std::string* error = nullptr);
};

} // namespace engine
