/*
 * Parses JSON with nlohmann's parser and turns its exceptions into a problem text. ParseAny serves
 * both the sorted and the ordered type: it hands the parser a ParseWatcher, which follows the
 * parse events and keeps the stack of open containers in a ParsePosition. The two share that
 * position by pointer, because the parser holds its own copy of the watcher and ParseAny reads the
 * stack after a parse has broken off. ToInt64 and ToInt work on values already parsed and refuse
 * what does not fit.
 */
#include "engine/JsonInput.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace engine {

namespace {

// nlohmann's own line and column are off after a line end, so they are counted from the byte offset.
std::string Location(std::string_view text, size_t byte) {
    size_t index = std::min(byte == 0 ? 0 : byte - 1, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < index; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(index - lineStart + 1);
}

// The library's message without its "[json.exception...] parse error at line L, column C: " prefix;
// a confidential one also without the "; last read: '…'" that quotes the text.
std::string Reason(const std::string& what, bool confidential) {
    // The prefix ends at the first ": " after "column "; a message without that shape is kept
    // whole.
    auto column = what.find("column ");
    auto colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    if (confidential)
        if (auto quoted = reason.find("; last read: "); quoted != std::string::npos)
            reason.erase(quoted);
    return reason;
}

// Thrown by the watcher to leave the parser midway, and caught in ParseAny.
struct KeyGivenTwice {
    std::string Problem;
};

// Where the parser stands (the open objects and arrays, with the key or index each is at), so
// that a number the parser refuses is reported with its field.
struct ParsePosition {
    // Key serves objects and Index arrays; Keys is filled only when duplicate keys are refused.
    struct Level {
        bool IsArray = false;
        std::string Key;
        size_t Index = 0;
        std::set<std::string> Keys;
    };
    std::vector<Level> Open;

    // An object at key "a" that holds an object at "b" that holds an array at index 2 gives
    // "a.b[2]". With nothing open the path is empty.
    std::string Field() const {
        std::string path;
        for (const Level& level : Open) {
            if (level.IsArray)
                path += "[" + std::to_string(level.Index) + "]";
            else
                path += (path.empty() ? "" : ".") + level.Key;
        }
        return path;
    }

    // Index names the element being read, so it moves on once that element is complete. In an
    // object the next key event replaces Key instead.
    void ValueDone() {
        if (!Open.empty() && Open.back().IsArray)
            ++Open.back().Index;
    }
};

template <typename Json>
class ParseWatcher {
public:
    ParseWatcher(std::shared_ptr<ParsePosition> position, const JsonInput::Options& options)
        : m_Position(std::move(position)), m_Options(options) {}

    bool operator()(int, nlohmann::json::parse_event_t event, Json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        std::vector<ParsePosition::Level>& open = m_Position->Open;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            open.push_back({event == Event::array_start, {}, 0, {}});
            break;
        case Event::object_end:
        case Event::array_end:
            open.pop_back();
            // After the pop, since the closed container is itself an element of the one around it,
            // whose index must move.
            m_Position->ValueDone();
            break;
        case Event::key:
            open.back().Key = parsed.template get<std::string>();
            if (m_Options.RefuseDuplicateKeys && !open.back().Keys.insert(open.back().Key).second)
                throw KeyGivenTwice{DescribeKeyGivenTwice()};
            break;
        case Event::value:
            m_Position->ValueDone();
            break;
        }
        // Returning false would make the library discard the value.
        return true;
    }

private:
    // Removes the innermost level, so it may run only when the parse is about to be abandoned.
    // With that level left in, Field would end in the repeated key, which a confidential text must
    // not show: for {"a":{"b":1,"b":2}} only field "a" is named.
    std::string DescribeKeyGivenTwice() const {
        if (!m_Options.Confidential)
            return "key \"" + m_Position->Open.back().Key + "\" appears twice in one object";
        m_Position->Open.pop_back();
        const std::string object = m_Position->Field();
        return "a key appears twice in " +
               (object.empty() ? "the top-level object" : "field \"" + object + "\"");
    }

    std::shared_ptr<ParsePosition> m_Position;
    JsonInput::Options m_Options;
};

// Writes problem only on failure, when it returns none.
template <typename Json>
std::optional<Json> ParseAny(std::string_view text, std::string& problem, const JsonInput::Options& options) {
    auto position = std::make_shared<ParsePosition>();
    try {
        return Json::parse(text.begin(), text.end(), ParseWatcher<Json>(position, options));
    } catch (const KeyGivenTwice& twice) {
        problem = twice.Problem;
    } catch (const nlohmann::json::parse_error& error) {
        problem = Location(text, error.byte) + ": " + Reason(error.what(), options.Confidential);
    } catch (const nlohmann::json::out_of_range&) {
        // The only range error of the parser: a number beyond a double (1e400).
        const std::string field = position->Field();
        // A refused number sends no value event, so the position still points at it:
        // {"a":[1,1e400]} reports field "a[1]". A number that is the whole text has no field to
        // name.
        problem = (field.empty() ? std::string() : "field \"" + field + "\": ") +
                  "the number is outside the range of a double";
    } catch (const nlohmann::json::exception&) {
        problem = "not JSON that can be read";
    }
    return std::nullopt;
}

} // namespace

std::optional<nlohmann::json> JsonInput::Parse(std::string_view text, std::string& problem,
                                               const Options& options) {
    return ParseAny<nlohmann::json>(text, problem, options);
}

std::optional<nlohmann::json> JsonInput::Parse(std::string_view text, std::string& problem) {
    return Parse(text, problem, Options{});
}

std::optional<nlohmann::ordered_json> JsonInput::ParseOrdered(std::string_view text, std::string& problem,
                                                              const Options& options) {
    return ParseAny<nlohmann::ordered_json>(text, problem, options);
}

std::optional<nlohmann::ordered_json> JsonInput::ParseOrdered(std::string_view text, std::string& problem) {
    return ParseOrdered(text, problem, Options{});
}

std::optional<std::int64_t> JsonInput::ToInt64(const nlohmann::json& value) {
    // The parser stores integers without a minus sign as unsigned, and is_number_integer is true
    // for those too. They are therefore tested first, or 9223372036854775808 would come out
    // negative.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<int> JsonInput::ToInt(const nlohmann::json& value) {
    const std::optional<std::int64_t> number = ToInt64(value);
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

} // namespace engine
