/*
 * Reduces names to one spelling and looks for clashes between them. Check maps each spelling to
 * the name it came from, then looks up the parent folders of each path.
 */
#include "tools/ContainerNames.h"

#include "engine/AssetFiles.h"

#include <algorithm>
#include <map>

std::optional<std::string> ContainerNames::Normalized(std::string_view name) {
    if (!engine::AssetFiles::IsSafeName(name))
        return std::nullopt;
    std::string normalized;
    std::size_t start = 0;
    // For "./a//b/" the parts are ".", "a", "", "b" and "", which leaves "a/b".
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (!part.empty() && part != ".") {
            if (!normalized.empty())
                normalized += '/';
            normalized += part;
        }
        start = end + 1;
    }
    if (normalized.empty())
        return std::nullopt;
    return normalized;
}

std::optional<ContainerNames::Problem> ContainerNames::Check(const std::vector<std::string_view>& names) {
    std::map<std::string, std::string_view> byPath;
    for (const std::string_view name : names) {
        const std::optional<std::string> path = Normalized(name);
        if (!path)
            return Problem{Problem::Kind::Unsafe, std::string(name), {}};
        const auto [at, added] = byPath.emplace(*path, name);
        if (!added)
            return Problem{Problem::Kind::Duplicate, std::string(at->second), std::string(name)};
    }
    // A second pass, because a file may be listed before or after the names below it. For "a/b/c"
    // it looks up "a" and "a/b".
    for (const auto& [path, name] : byPath) {
        for (std::size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            const auto folder = byPath.find(path.substr(0, slash));
            if (folder != byPath.end())
                return Problem{Problem::Kind::FileAndFolder, std::string(folder->second), std::string(name)};
        }
    }
    return std::nullopt;
}
