/*
 * Keeps fetched remote values in a JSON file together with their ETag and object key, and reads
 * them back under the same rules as a fetched body. Read guards the file's size and reports
 * damage, FromText does the checking on plain text, and Write produces the form that FromText
 * accepts. Neither direction throws for a bad file or a failed write; the caller gets no entry, or
 * the log gets a warning.
 */
#include "services/RemoteConfigCache.h"

#include "engine/AtomicFile.h"
#include "engine/JsonInput.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <system_error>

namespace {

void Damaged(const std::filesystem::path& file, const std::string& why) {
    engine::Log::Warning("Remote configuration: the stored values in " + file.string() + " are damaged (" +
                         why + "); they are not used");
}

} // namespace

std::optional<RemoteConfigCache::Entry> RemoteConfigCache::Read(const std::filesystem::path& file,
                                                                const std::string& key) {
    std::error_code error;
    // An empty path or a missing file is normal, as on a first run, and gives no entry without a
    // warning.
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    // The file holds one fetched object and a little more.
    if (std::filesystem::file_size(file, error) > 2 * RemoteConfigClient::kMaxBytes) {
        // The limit is 2 × 256 × 1024 = 524288 bytes, tested before the content is loaded into
        // memory.
        Damaged(file, "too large");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string problem;
    auto entry = FromText(text.str(), key, problem);
    // An entry stored for another key comes back as none with no problem set, so it causes no
    // warning.
    if (!problem.empty())
        Damaged(file, problem);
    return entry;
}

std::optional<RemoteConfigCache::Entry>
RemoteConfigCache::FromText(const std::string& text, const std::string& key, std::string& problem) {
    const std::optional<nlohmann::json> document = engine::JsonInput::Parse(text, problem);
    if (!document)
        return std::nullopt;
    const nlohmann::json& stored = *document;
    if (!stored.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    const auto storedKey = stored.find("Key");
    const auto etag = stored.find("ETag");
    const auto values = stored.find("Values");
    if (storedKey == stored.end() || !storedKey->is_string() || etag == stored.end() || !etag->is_string() ||
        values == stored.end()) {
        problem = "\"Key\", \"ETag\" or \"Values\" is missing";
        return std::nullopt;
    }
    // A changed key is not damage, but the stored ETag belongs to the other object and must not go
    // into a conditional request for this one.
    if (storedKey->get<std::string>() != key)
        return std::nullopt;
    // Going back through text lets Parse apply the checks of a fetched body: one stored boolean
    // rejects the whole entry. The replace handler keeps dump from throwing on invalid UTF-8.
    auto parsed =
        RemoteConfigClient::Parse(values->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (auto* reason = std::get_if<std::string>(&parsed)) {
        problem = "\"Values\": " + *reason;
        return std::nullopt;
    }
    return Entry{std::move(std::get<0>(parsed)), etag->get<std::string>()};
}

void RemoteConfigCache::Write(const std::filesystem::path& file, const std::string& key, const Entry& entry) {
    if (file.empty())
        return;
    nlohmann::json values = nlohmann::json::object();
    // Not a structured binding: clang before 16 (the web build's) refuses to capture one.
    for (const auto& item : entry.Values)
        std::visit([&values, &item](const auto& v) { values[item.first] = v; }, item.second);
    const nlohmann::json stored = {{"Key", key}, {"ETag", entry.ETag}, {"Values", values}};
    std::string error;
    // Invalid UTF-8 in a value is written as the replacement character instead of making dump
    // throw.
    if (!engine::AtomicFile::Write(
            file, stored.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &error))
        engine::Log::Warning("Remote configuration: the fetched values could not be stored in " +
                             file.string() + " (" + error + ")");
}
