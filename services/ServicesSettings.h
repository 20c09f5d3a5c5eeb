#pragma once

#include "engine/net/S3Settings.h"

#include <filesystem>
#include <string>

// The online services' settings asset (assets/settings/services.json): the bucket and what lives
// in it, and how analytics are batched.
struct ServicesSettings {
    // Intervals outside these spans are refused as the file is read: they become clock durations,
    // and the exit waits for the flush.
    static constexpr float kShortestUploadIntervalSeconds = 0.001f;
    static constexpr float kLongestUploadIntervalSeconds = 86400;
    static constexpr float kLongestExitFlushSeconds = 60;
    static constexpr float kLongestLaunchBudgetSeconds = 60;

    engine::S3Settings S3;
    std::string RemoteConfigKey = "config/remote.json";
    std::string AnalyticsPrefix = "analytics/";
    // Where the storage test console keeps its objects.
    std::string StoragePrefix = "storage/";
    // Analytics batches leave at most this often, and sooner once BatchEvents are waiting.
    float UploadIntervalSeconds = 10;
    int BatchEvents = 500;
    // Events kept while offline; above that the oldest go.
    int OutboxCapacity = 10000;
    // How long the player waits at launch for the remote configuration; past it the game starts on
    // the values it has and the fetch goes on.
    float RemoteConfigLaunchBudgetSeconds = 3;
    // How long the game waits at exit for the last batch to be stored.
    float ExitFlushSeconds = 3;
    // The store page the rating prompt opens; empty: no review flow.
    std::string StorePageUrl;

    // Reads the asset; then, in the data dir, services.json (same fields, for a local set-up) and
    // s3-credentials.json; then the FRAGMORA_S3_* environment. Throws engine::SettingsError for a
    // bad file or field. A missing asset leaves the defaults: no endpoint, no cloud services.
    static ServicesSettings Load(const std::filesystem::path& asset, const std::filesystem::path& dataDir);

private:
    void ReadFile(const std::filesystem::path& file);
};
