#pragma once

#include "services/RemoteConfigClient.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// The values of the last successful fetch, kept in the data dir so that a start that cannot reach
// the store, or not in time, begins on them: {"Key": …, "ETag": …, "Values": {…}}.
class RemoteConfigCache {
public:
    struct Entry {
        std::map<std::string, RemoteConfigClient::Value> Values;
        std::string ETag;
    };

    // The entry stored for the object key; none when there is none or it was stored for another
    // key; a damaged file is reported as a warning naming it and otherwise ignored.
    static std::optional<Entry> Read(const std::filesystem::path& file, const std::string& key);
    // The entry of a stored file's text for the object key; none when it was stored for another
    // key, or, with the reason in problem, when the text is damaged.
    static std::optional<Entry> FromText(const std::string& text, const std::string& key,
                                         std::string& problem);
    // Replaces the file atomically; a failure is reported as a warning and the old file stays.
    static void Write(const std::filesystem::path& file, const std::string& key, const Entry& entry);
};
