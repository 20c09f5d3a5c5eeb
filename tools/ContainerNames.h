#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules for the names of a container's files, one check for packing and extracting alike, so
// that whatever is packed can be extracted: every name stays below the folder it is extracted into,
// and the names can all be written there side by side.
class ContainerNames {
public:
    struct Problem {
        enum class Kind {
            Unsafe,        // empty, absolute, "..", a backslash, NUL or a drive letter
            Duplicate,     // Name and Other lead to the same file ("c" and "./c")
            FileAndFolder, // Name would be a file and Other lies below it ("a" and "a/b")
        };
        Kind What;
        std::string Name;
        std::string Other;
    };

    // The name as a relative path without "." parts and repeated or trailing slashes; none for a
    // name that would leave the folder or names no file in it.
    static std::optional<std::string> Normalized(std::string_view name);
    // The first problem of a set of names; none when they can all be extracted together.
    static std::optional<Problem> Check(const std::vector<std::string_view>& names);
};
