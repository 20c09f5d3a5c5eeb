#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads JSON that comes from outside the program (files, the store) without trusting it. Every
// failure of the parser, a syntax error or a number beyond the range of a double, comes back as a
// problem text instead of an exception: "line L, column C: <reason>" or "field "a.b[2]": <reason>".
// Nothing here throws.
class JsonInput {
public:
    struct Options {
        // A key given twice in one object is a problem instead of overriding the first.
        bool RefuseDuplicateKeys = false;
        // The text may hold a secret: problems never quote it (no "last read", no key given twice).
        bool Confidential = false;
    };

    static std::optional<nlohmann::json> Parse(std::string_view text, std::string& problem,
                                               const Options& options);
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string& problem);
    // The same, keeping the objects' keys in the order of the text.
    static std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string& problem,
                                                              const Options& options);
    static std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string& problem);

    // An integer value that fits: none for floats, other types and integers out of range.
    static std::optional<std::int64_t> ToInt64(const nlohmann::json& value);
    static std::optional<int> ToInt(const nlohmann::json& value);
};

} // namespace engine
