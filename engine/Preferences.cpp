/*
 * Keeps integer and string settings in memory and stores them as one JSON file in the data
 * directory. Open sets the path and loads the file; after that the getters and setters touch
 * memory alone, and Save writes the whole map out. A file that does not parse is renamed and kept,
 * while a single bad value costs just its own entry. One mutex guards the map and the path, and a
 * second puts saves in sequence; Save takes the second first.
 */
#include "engine/Preferences.h"

#include "engine/AtomicFile.h"
#include "engine/BoundedFile.h"
#include "engine/JsonInput.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <optional>

namespace engine {

// Not recursive: a method that holds it must not call another that locks it, which is why Open
// gives it up before Load.
std::mutex Preferences::s_Mutex;
std::mutex Preferences::s_SaveMutex;
std::map<std::string, Preferences::Value> Preferences::s_Values;
std::filesystem::path Preferences::s_File;

namespace {

constexpr const char* kFileName = "preferences.json";

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

// Reads the whole file; nullopt when it does not exist, an error text in `problem` when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string& problem) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::status(file, ec)))
        return std::nullopt;
    std::string error;
    auto text = BoundedFile::ReadText(file, BoundedFile::kPreferencesLimit, &error);
    if (!text)
        problem = "cannot be read: " + error;
    return text;
}

std::string DescribeBadValue(const std::string& key, const nlohmann::json& value) {
    std::string shown = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (shown.size() > 40)
        shown = shown.substr(0, 40) + "…";
    // Called for values ToInt refused, so an integer that arrives here is taken to be out of
    // range.
    std::string what =
        value.is_number_integer() ? "is outside the 32-bit integer range" : "is not an integer or a string";
    return "the value of \"" + key + "\" (" + shown + ") " + what;
}

} // namespace

void Preferences::Open(const std::filesystem::path& dataDir) {
    std::filesystem::path file = dataDir / kFileName;
    {
        std::lock_guard lock(s_Mutex);
        // Set before the directory is created, so a later Save has a path even when Open stops
        // early. Clearing keeps values of an earlier Open out of this store.
        s_File = file;
        s_Values.clear();
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Log::Error("Cannot create the data directory " + dataDir.string() + ": " + ec.message());
        return;
    }
    // The game owns the data directory: what a killed run left there half-written goes.
    AtomicFile::RemoveLeftovers(dataDir);
    std::string problem;
    auto text = ReadFile(file, problem);
    // Tested before text, since an unreadable file and a missing one both give nullopt; the
    // missing one is no error.
    if (!problem.empty()) {
        Log::Error("Preferences file " + file.string() + " " + problem + "; starting with defaults");
        return;
    }
    if (!text)
        return;
    std::vector<std::string> dropped;
    problem = Load(*text, &dropped);
    if (!problem.empty())
        SetAside(file, problem);
    // The file stays as it is until the next save, which leaves out what was dropped.
    for (const std::string& entry : dropped)
        Log::Error("Preferences file " + file.string() + ": " + entry +
                   "; that entry is dropped, the others are kept");
}

std::string Preferences::Load(std::string_view text, std::vector<std::string>* dropped) {
    // Filled without the lock and moved in at the end, so other threads see the old values or the
    // new ones, never a part.
    std::map<std::string, Value> values;
    std::string problem;
    std::optional<nlohmann::json> root = JsonInput::Parse(text, problem);
    if (root && !root->is_object())
        problem = "the top level is " + std::string(root->type_name()) + ", not an object";
    if (!problem.empty()) {
        std::lock_guard lock(s_Mutex);
        s_Values.clear();
        return problem;
    }
    for (const auto& [key, value] : root->items()) {
        if (value.is_string())
            values.emplace(key, value.get<std::string>());
        else if (std::optional<int> number = JsonInput::ToInt(value))
            values.emplace(key, *number);
        else if (dropped)
            dropped->push_back(DescribeBadValue(key, value));
    }
    std::lock_guard lock(s_Mutex);
    s_Values = std::move(values);
    return {};
}

void Preferences::SetAside(const std::filesystem::path& file, const std::string& problem) {
    std::filesystem::path aside = file;
    aside += ".damaged-" + UtcStamp();
    std::error_code ec;
    // Within one second a second damaged file would get the same name, and rename would replace
    // the first on POSIX; a suffix of -1, -2 and so on prevents that.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        aside = file;
        aside += ".damaged-" + UtcStamp() + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, aside, ec);
    std::string kept = ec ? "could not be moved aside (" + ec.message() + ")" : "kept as " + aside.string();
    Log::Error("Preferences file " + file.string() + " is damaged: " + problem + "; " + kept +
               "; starting with defaults");
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(s_Mutex);
    auto found = s_Values.find(key);
    // No conversion takes place: a key set to the string "5" gives GetInt its default, though
    // HasKey is true.
    if (found == s_Values.end() || !std::holds_alternative<int>(found->second))
        return defaultValue;
    return std::get<int>(found->second);
}

void Preferences::SetInt(const std::string& key, int value) {
    std::lock_guard lock(s_Mutex);
    s_Values[key] = value;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(s_Mutex);
    auto found = s_Values.find(key);
    if (found == s_Values.end() || !std::holds_alternative<std::string>(found->second))
        return defaultValue;
    return std::get<std::string>(found->second);
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(s_Mutex);
    s_Values[key] = value;
}

bool Preferences::HasKey(const std::string& key) {
    std::lock_guard lock(s_Mutex);
    return s_Values.contains(key);
}

void Preferences::DeleteKey(const std::string& key) {
    std::lock_guard lock(s_Mutex);
    s_Values.erase(key);
}

void Preferences::DeleteAll() {
    std::lock_guard lock(s_Mutex);
    s_Values.clear();
}

std::filesystem::path Preferences::FilePath() {
    std::lock_guard lock(s_Mutex);
    return s_File;
}

// The caller must hold s_Mutex; locking here would deadlock Save.
std::string Preferences::Encode() {
    // An explicit object makes an empty store encode as {}; a plain json value would give null,
    // which Load rejects.
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : s_Values) {
        if (const int* number = std::get_if<int>(&value))
            root[key] = *number;
        else
            root[key] = std::get<std::string>(value);
    }
    // Invalid UTF-8 in a stored string is written as U+FFFD rather than failing the whole save.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool Preferences::Save() {
    // Held until the file is written, so two saves cannot finish in reverse and leave the older
    // text on disk.
    std::lock_guard saving(s_SaveMutex);
    std::filesystem::path file;
    std::string text;
    {
        // Covers just the snapshot, so getters and setters need not wait for the disk.
        std::lock_guard lock(s_Mutex);
        file = s_File;
        text = Encode();
    }
    if (file.empty()) {
        Log::Error("Preferences cannot be saved: the store was never opened on a data directory");
        return false;
    }
    return AtomicFile::Write(file, text);
}

} // namespace engine
