#pragma once

#include "engine/net/S3Client.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

// The remote-configuration client: one public-read JSON object in the bucket (a flat map of key →
// number or string), fetched unsigned, so the game's key needs no read rights, with a conditional
// GET on the last ETag, so an unchanged object costs a 304.
// Every completion runs on the main thread (through MainThreadQueue), where the values are read.
// The values of the last successful fetch are kept in a file (RemoteConfigCache) and put in force
// again when the next client is made, before any fetch.
class RemoteConfigClient {
public:
    using Value = std::variant<int64_t, double, std::string>;
    enum class FetchStatus { NoFetchYet, Success, Failure };

    static constexpr size_t kMaxBytes = 256 * 1024;

    // storedValues: the file that keeps the last fetched values; empty keeps none.
    RemoteConfigClient(std::shared_ptr<const engine::S3Client> store, std::string key,
                       std::filesystem::path storedValues = {});

    void SetDefaultsAsync(std::map<std::string, Value> defaults, std::function<void()> done);
    // Fetches the object and, when it is new and valid, puts its values in force.
    void FetchAndActivateAsync(std::function<void()> done);

    FetchStatus LastFetchStatus() const { return m_State->Status; }
    // Why the last fetch failed; empty after a success.
    const std::string& LastFailureReason() const { return m_State->Reason; }

    // Whether a fetch, of this run or (stored) of an earlier one, set the key.
    bool HasFetchedValue(const std::string& key) const { return m_State->Remote.contains(key); }
    // The value in force (remote, else default); throws std::runtime_error when the key has none or
    // its value does not convert.
    int64_t GetInt64(const std::string& key) const;
    double GetDouble(const std::string& key) const;
    std::string GetString(const std::string& key) const;
    // Every key's value in force: the remote one, else the default.
    std::map<std::string, Value> ValuesInForce() const;

    // The values of a remote object, or the reason it is not one: a JSON object whose values are
    // all numbers or strings.
    static std::variant<std::map<std::string, Value>, std::string> Parse(const std::string& body);

private:
    struct State {
        std::map<std::string, Value> Defaults;
        std::map<std::string, Value> Remote;
        std::string ETag;
        std::string Key;
        std::filesystem::path StoredValues;
        FetchStatus Status = FetchStatus::NoFetchYet;
        std::string Reason;
    };

    const Value& Find(const std::string& key) const;
    static void Completed(State& state, const engine::S3Result& result);

    std::shared_ptr<const engine::S3Client> m_Store;
    // Shared with the completions in flight, which let go of it once the client is gone.
    std::shared_ptr<State> m_State = std::make_shared<State>();
};
