#include "engine/AssetFiles.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

bool AssetFiles::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos)
        return false;
    std::filesystem::path path{std::string(name)};
    if (path.is_absolute() || path.has_root_name())
        return false;
    for (const auto& part : path)
        if (part == "..")
            return false;
    return true;
}

std::optional<std::vector<std::uint8_t>> AssetFiles::ReadBytes(std::string_view name, std::string* error) {
    if (!IsSafeName(name)) {
        if (error)
            *error = "refused: the name must be a relative path inside the assets directory";
        return std::nullopt;
    }
    std::ifstream in(PathOf(name), std::ios::binary);
    if (!in) {
        if (error)
            *error = std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error)
            *error = "read error";
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> AssetFiles::ReadText(std::string_view name, std::string* error) {
    auto bytes = ReadBytes(name, error);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

} // namespace engine
