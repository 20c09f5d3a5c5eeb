/*
 * Reads files by name from under one root directory. IsSafeName judges the text of the name alone,
 * then ResolveInside follows symbolic links on disk to see where the path leads, and the read uses
 * that resolved path with the caller's size limit. A refusal gives an empty optional, and a reason
 * if error is not null.
 */
#include "engine/AssetFiles.h"

#include "engine/BoundedFile.h"

#include <algorithm>

namespace engine {

bool AssetFiles::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    // Catches "C:x" as well as "C:/x", since neither begins with a slash.
    bool driveLetter = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (driveLetter)
        return false;
    size_t start = 0;
    // Tests each part between slashes: "a/../b" is refused for its middle part, while "a..b" is
    // one part and passes. After the last part, end is the name's size, so start goes one past it
    // and the loop stops.
    while (start <= name.size()) {
        size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

namespace {

// Where the name really leads, or none (with the reason) when that is outside the root.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root,
                                                   const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
    // If the root failed, the file is not resolved, so ec keeps the root's error. canonical needs
    // an existing path, so a missing file also ends up in the branch below.
    std::filesystem::path real = ec ? std::filesystem::path() : std::filesystem::canonical(file, ec);
    if (ec) {
        if (error)
            *error = ec.message();
        return std::nullopt;
    }
    // Compares whole path components, so a root of /data/assets does not match /data/assets2/x as
    // a string prefix would. The root must be used up with something left over, which also refuses
    // the root itself.
    auto [rootEnd, fileAt] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    if (rootEnd != realRoot.end() || fileAt == real.end()) {
        if (error)
            *error = "refused: the path leads out of the assets directory through a symbolic link";
        return std::nullopt;
    }
    return real;
}

} // namespace

std::optional<std::vector<std::uint8_t>> AssetFiles::ReadBytes(std::string_view name, std::uint64_t limit,
                                                               std::string* error) {
    if (!IsSafeName(name)) {
        if (error)
            *error = "refused: the name must be a relative path inside the assets directory";
        return std::nullopt;
    }
    auto real = ResolveInside(s_Root, PathOf(name), error);
    if (!real)
        return std::nullopt;
    return BoundedFile::ReadBytes(*real, limit, error);
}

std::optional<std::string> AssetFiles::ReadText(std::string_view name, std::uint64_t limit,
                                                std::string* error) {
    auto bytes = ReadBytes(name, limit, error);
    if (!bytes)
        return std::nullopt;
    // Copies the bytes as they are, with no change of encoding or line ends.
    return std::string(bytes->begin(), bytes->end());
}

} // namespace engine
