#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads files of the packaged-assets directory. Names are outside input (catalogue entries, the
// creation mode's file field): a name that is empty, absolute or climbs out with ".." is refused,
// and so is one that leaves the directory through a symlink. Reads go through BoundedFile.
class AssetFiles {
public:
    static void SetRoot(std::filesystem::path root) { s_Root = std::move(root); }
    static const std::filesystem::path& Root() { return s_Root; }

    // A relative path that stays below the root: not empty, not absolute, no drive letter, no ".."
    // component, no backslash and no NUL.
    static bool IsSafeName(std::string_view name);
    // The whole file, or none (with the reason in error) when it is refused, missing, unreadable,
    // not a regular file or larger than limit bytes (BoundedFile has the limits by kind).
    static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view name, std::uint64_t limit,
                                                              std::string* error = nullptr);
    static std::optional<std::string> ReadText(std::string_view name, std::uint64_t limit,
                                               std::string* error = nullptr);
    // The full path of a safe name.
    static std::filesystem::path PathOf(std::string_view name) { return s_Root / std::string(name); }

private:
    static inline std::filesystem::path s_Root = "assets";
};

} // namespace engine
