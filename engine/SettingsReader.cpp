/*
 * Parses a JSON settings file and binds its fields by name into the caller's variables, throwing
 * SettingsError at the first problem. ReadFile drives a whole file: it parses, checks the top
 * level, lets the callback read and then calls Finish. Lookups go through Find, which records the
 * key in m_Read; Finish compares that record with the keys present, so it has to run after the
 * last read. ReadObject and ReadArray repeat the cycle with a reader per nested object, handing
 * down file name, extended path and content kind. A reader refers to the JSON object without
 * copying it, so the document must outlive the reader.
 */
#include "engine/SettingsReader.h"

#include "engine/BoundedFile.h"
#include "engine/JsonInput.h"
#include "engine/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace engine {

namespace {

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::string error;
    auto text = BoundedFile::ReadText(file, BoundedFile::kSettingsLimit, &error);
    if (!text)
        throw SettingsError(file.string() + ": cannot be read: " + error);
    return *text;
}

} // namespace

nlohmann::json SettingsReader::LoadFile(const std::filesystem::path& file, Content content) {
    std::string text = ReadWholeFile(file);
    JsonInput::Options options;
    // A parsed object holds one value per key, so a repeated key could no longer be noticed by
    // Finish; it has to be refused while parsing.
    options.RefuseDuplicateKeys = true;
    options.Confidential = content == Confidential;
    std::string problem;
    std::optional<nlohmann::json> document = JsonInput::Parse(text, problem, options);
    if (!document)
        throw SettingsError(file.string() + ": " + problem);
    // The value sits inside the optional, so a plain return would copy the whole tree; the move
    // avoids that.
    return std::move(*document);
}

void SettingsReader::ReadFile(const std::filesystem::path& file, const Callback& bind, Content content) {
    nlohmann::json document = LoadFile(file, content);
    if (!document.is_object())
        throw SettingsError(file.string() + ": expected an object at the top level");
    SettingsReader reader(document, file.string(), "", content);
    bind(reader);
    // Reached only when bind returns normally, so an error thrown while binding is reported ahead
    // of any unknown key.
    reader.Finish();
}

SettingsReader::SettingsReader(const nlohmann::json& object, std::string file, std::string path,
                               Content content)
    : m_Object(object), m_File(std::move(file)), m_Path(std::move(path)), m_Content(content) {
    // ReadObject and ReadArray rely on this check: they pass on whatever value they find, and a
    // number or null in place of an object is refused here with its path.
    if (!m_Object.is_object())
        throw SettingsError(m_File + (m_Path.empty() ? "" : ": field \"" + m_Path + "\"") +
                            ": expected an object");
}

// With path "Levels[2]" and key "Speed" this gives "Levels[2].Speed"; at the top level, where the
// path is empty, it gives the key alone.
std::string SettingsReader::FieldPath(std::string_view key) const {
    return m_Path.empty() ? std::string(key) : m_Path + "." + std::string(key);
}

void SettingsReader::Fail(std::string_view field, std::string_view problem) const {
    throw SettingsError(m_File + ": field \"" + std::string(field) + "\": " + std::string(problem));
}

// The key is recorded before the lookup, so an optional key that is absent still counts as known
// in the message Finish builds. A JSON null counts as present and then fails the caller's type
// check. The pointer returned leads into m_Object.
const nlohmann::json* SettingsReader::Find(std::string_view key, Presence presence) {
    m_Read.emplace(key);
    auto found = m_Object.find(key);
    if (found != m_Object.end())
        return &*found;
    if (presence == Required)
        Fail(FieldPath(key), "is required but missing");
    return nullptr;
}

float SettingsReader::ReadFloat(const nlohmann::json& value, const std::string& field) const {
    if (!value.is_number())
        Fail(field, "expected a number");
    double number = value.get<double>();
    // Compared as a double before the cast, because converting a value beyond the float range is
    // undefined: 1e39 is refused, as the largest float is about 3.4e38. The negated form also
    // refuses NaN.
    if (!(std::fabs(number) <= std::numeric_limits<float>::max()))
        Fail(field, "the number is outside the range of a float");
    return static_cast<float>(number);
}

// Writes count floats to out, which must have room for them. An error part way leaves the earlier
// elements written, so callers pass a local array and assign the target afterwards.
void SettingsReader::ReadFloats(const nlohmann::json& value, const std::string& field, float* out,
                                size_t count, std::string_view expected) const {
    if (!value.is_array() || value.size() != count)
        Fail(field, expected);
    for (size_t i = 0; i < count; ++i) {
        // Tested here as well as in ReadFloat so that the message describes the whole expected
        // array, not just a number.
        if (!value[i].is_number())
            Fail(field, expected);
        out[i] = ReadFloat(value[i], field);
    }
}

Color SettingsReader::ReadColor(const nlohmann::json& value, const std::string& field) const {
    float c[4];
    ReadFloats(value, field, c, 4, "expected an array of 4 numbers");
    for (float component : c)
        if (!(component >= 0.0f && component <= 1.0f))
            Fail(field, m_Content == Confidential
                            ? "a colour component is outside 0 ... 1"
                            : "colour component " + nlohmann::json(component).dump() + " is outside 0 ... 1");
    return {c[0], c[1], c[2], c[3]};
}

void SettingsReader::Read(std::string_view key, float& value, Presence presence) {
    // The assignment happens only after ReadFloat has returned, so an absent key or a refused
    // value leaves the caller's default untouched.
    if (const auto* found = Find(key, presence))
        value = ReadFloat(*found, FieldPath(key));
}

void SettingsReader::Read(std::string_view key, int& value, Presence presence) {
    const auto* found = Find(key, presence);
    if (!found)
        return;
    // A number held as floating point, such as 3.0, is refused even though it is whole.
    if (!found->is_number_integer())
        Fail(FieldPath(key), "expected an integer");
    const std::optional<int> number = JsonInput::ToInt(*found);
    if (!number)
        Fail(FieldPath(key), "the integer is outside the 32-bit range");
    value = *number;
}

void SettingsReader::Read(std::string_view key, bool& value, Presence presence) {
    const auto* found = Find(key, presence);
    if (!found)
        return;
    if (!found->is_boolean())
        Fail(FieldPath(key), "expected true or false");
    value = found->get<bool>();
}

void SettingsReader::Read(std::string_view key, std::string& value, Presence presence) {
    const auto* found = Find(key, presence);
    if (!found)
        return;
    if (!found->is_string())
        Fail(FieldPath(key), "expected a string");
    value = found->get<std::string>();
}

void SettingsReader::Read(std::string_view key, Color& value, Presence presence) {
    if (const auto* found = Find(key, presence))
        value = ReadColor(*found, FieldPath(key));
}

void SettingsReader::Read(std::string_view key, Vector2& value, Presence presence) {
    const auto* found = Find(key, presence);
    if (!found)
        return;
    float v[2];
    ReadFloats(*found, FieldPath(key), v, 2, "expected an array of 2 numbers");
    value = {v[0], v[1]};
}

void SettingsReader::Read(std::string_view key, Vector3& value, Presence presence) {
    const auto* found = Find(key, presence);
    if (!found)
        return;
    float v[3];
    ReadFloats(*found, FieldPath(key), v, 3, "expected an array of 3 numbers");
    value = {v[0], v[1], v[2]};
}

void SettingsReader::Read(std::string_view key, std::vector<Color>& value, Presence presence) {
    const auto* found = Find(key, presence);
    if (!found)
        return;
    if (!found->is_array())
        Fail(FieldPath(key), "expected an array of colours");
    // Collected in a local list so that one bad entry leaves the caller's list as it was. A
    // present array replaces the defaults instead of adding to them, and an empty one clears them.
    std::vector<Color> colors;
    colors.reserve(found->size());
    for (size_t i = 0; i < found->size(); ++i)
        colors.push_back(ReadColor((*found)[i], FieldPath(key) + "[" + std::to_string(i) + "]"));
    value = std::move(colors);
}

void SettingsReader::ReadObject(std::string_view key, const Callback& bind, Presence presence) {
    const auto* found = Find(key, presence);
    if (!found)
        return;
    // The nested reader keeps its own record of keys, so the same name in the outer object does
    // not make it known here. Find has already marked the outer key as read.
    SettingsReader nested(*found, m_File, FieldPath(key), m_Content);
    bind(nested);
    nested.Finish();
}

// Returns 0 for an absent key and for an empty array alike. Elements are bound and finished one at
// a time, so bind has already run for the earlier ones when a later one fails.
int SettingsReader::ReadArray(std::string_view key, const Callback& bind, Presence presence) {
    const auto* found = Find(key, presence);
    if (!found)
        return 0;
    if (!found->is_array())
        Fail(FieldPath(key), "expected an array of objects");
    for (size_t i = 0; i < found->size(); ++i) {
        SettingsReader element((*found)[i], m_File, FieldPath(key) + "[" + std::to_string(i) + "]",
                               m_Content);
        bind(element);
        element.Finish();
    }
    return static_cast<int>(found->size());
}

void SettingsReader::Finish() const {
    for (const auto& item : m_Object.items()) {
        if (m_Read.contains(item.key()))
            continue;
        // Fail does not return, so everything below applies to confidential files only.
        if (m_Content == Plain)
            Fail(FieldPath(item.key()), "is not a known setting");
        // A damaged credentials file may hold the secret where a key should be.
        std::string known;
        // Lists the keys asked for, in the set's sorted order: reads of "token" and "host" give
        // "host, token".
        for (const std::string& name : m_Read)
            known += (known.empty() ? "" : ", ") + name;
        throw SettingsError(m_File + (m_Path.empty() ? "" : ": field \"" + m_Path + "\"") +
                            ": holds a key that is not a known setting (not shown, as the file holds "
                            "credentials" +
                            (known.empty() ? "" : "; the known ones are " + known) + ")");
    }
}

// Like the other Require checks, this tests the value passed in and uses the key only for the
// message. It therefore covers defaults of absent keys too, and does not mark the key as read. The
// negated comparison makes NaN fail.
void SettingsReader::RequireAbove(std::string_view key, float value, float limit) const {
    if (!(value > limit))
        Fail(FieldPath(key), "must be above " + NumberText::Format(limit));
}

void SettingsReader::RequireAtLeast(std::string_view key, float value, float limit) const {
    if (!(value >= limit))
        Fail(FieldPath(key), "must be at least " + NumberText::Format(limit));
}

void SettingsReader::RequireAtMost(std::string_view key, float value, float limit) const {
    if (!(value <= limit))
        Fail(FieldPath(key), "must be at most " + NumberText::Format(limit));
}

void SettingsReader::RequireBetween(std::string_view key, float value, float min, float max) const {
    if (!(value >= min && value <= max))
        Fail(FieldPath(key), "must be " + NumberText::Format(min) + " … " + NumberText::Format(max));
}

void SettingsReader::RequireRange(std::string_view key, int value, int min, int max) const {
    if (value < min || value > max)
        Fail(FieldPath(key), "must be " + NumberText::Format(min) + " … " + NumberText::Format(max));
}

} // namespace engine
