#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The preference store: integers and strings by key, kept in memory and written to
// <data dir>/preferences.json by Save. A file that is not a JSON object is moved aside and the store
// starts empty; an entry of another type is reported and dropped alone.
class Preferences {
public:
    // Reads the store of the data dir (created if missing); replaces what is in memory.
    static void Open(const std::filesystem::path& dataDir);

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the store atomically; false (and an error logged) when it could not.
    static bool Save();

    // Replaces the store by the JSON text. On a text that is not a JSON object leaves it empty and
    // returns what is wrong. An entry that is neither a 32-bit integer nor a string is left out and
    // described in dropped; the other entries are kept. Open reads files through this; the fuzz
    // target feeds it directly.
    static std::string Load(std::string_view text, std::vector<std::string>* dropped = nullptr);

    static std::filesystem::path FilePath();

private:
    using Value = std::variant<int, std::string>;

    static std::string Encode();
    static void SetAside(const std::filesystem::path& file, const std::string& problem);

    static std::mutex s_Mutex;
    // Keeps two saves from sharing the temp file.
    static std::mutex s_SaveMutex;
    static std::map<std::string, Value> s_Values;
    static std::filesystem::path s_File;
};

} // namespace engine
