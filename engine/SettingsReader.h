#pragma once

#include "engine/Color.h"
#include "engine/SettingsError.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Binds the fields of one JSON object by name, strictly: a wrong type, a missing required field, a
// colour component outside 0 … 1 and, at Finish(), any key nobody read throw SettingsError. A field
// whose key is absent keeps the value it had, so a struct's construction values are its defaults.
class SettingsReader {
public:
    enum Presence { Optional, Required };
    // A Confidential file may hold a secret: its errors name the file, the place and the keys asked
    // for, but never quote its text.
    enum Content { Plain, Confidential };
    using Callback = std::function<void(SettingsReader&)>;

    // Parses a whole file; parse errors name the file, line and column, a number beyond a double
    // the field.
    static nlohmann::json LoadFile(const std::filesystem::path& file, Content content = Plain);
    // Loads a file whose top level is an object, hands a reader over it to bind, then finishes it.
    static void ReadFile(const std::filesystem::path& file, const Callback& bind, Content content = Plain);

    // `file` goes in front of every message; `path` is the object's own place, e.g. "Levels[2]".
    SettingsReader(const nlohmann::json& object, std::string file, std::string path = "",
                   Content content = Plain);

    void Read(std::string_view key, float& value, Presence presence = Optional);
    void Read(std::string_view key, int& value, Presence presence = Optional);
    void Read(std::string_view key, bool& value, Presence presence = Optional);
    void Read(std::string_view key, std::string& value, Presence presence = Optional);
    void Read(std::string_view key, Color& value, Presence presence = Optional);
    void Read(std::string_view key, Vector2& value, Presence presence = Optional);
    void Read(std::string_view key, Vector3& value, Presence presence = Optional);
    void Read(std::string_view key, std::vector<Color>& value, Presence presence = Optional);
    // A nested object: `bind` gets a reader whose path is "<path>.<key>"; it is finished afterwards.
    void ReadObject(std::string_view key, const Callback& bind, Presence presence = Optional);
    // An array of objects: `bind` runs once per element with a reader whose path is "<key>[i]".
    // Returns the number of elements (0 when the key is absent).
    int ReadArray(std::string_view key, const Callback& bind, Presence presence = Optional);

    // Throws for the first key of the object that no Read asked for.
    void Finish() const;

    // Checks of a value read under key; each throws SettingsError naming the field.
    void RequireAbove(std::string_view key, float value, float limit) const;
    void RequireAtLeast(std::string_view key, float value, float limit) const;
    void RequireAtMost(std::string_view key, float value, float limit) const;
    void RequireRange(std::string_view key, int value, int min, int max) const;
    // min … max, both included; for intervals and timeouts, which become clock durations.
    void RequireBetween(std::string_view key, float value, float min, float max) const;

    // The field's full name as it appears in messages.
    std::string FieldPath(std::string_view key) const;
    // Throws SettingsError "<file>: field "<field>": <problem>".
    [[noreturn]] void Fail(std::string_view field, std::string_view problem) const;
    const std::string& File() const { return m_File; }

private:
    const nlohmann::json* Find(std::string_view key, Presence presence);
    float ReadFloat(const nlohmann::json& value, const std::string& field) const;
    Color ReadColor(const nlohmann::json& value, const std::string& field) const;
    void ReadFloats(const nlohmann::json& value, const std::string& field, float* out, size_t count,
                    std::string_view expected) const;

    const nlohmann::json& m_Object;
    std::string m_File;
    std::string m_Path;
    Content m_Content;
    std::set<std::string, std::less<>> m_Read;
};

} // namespace engine
