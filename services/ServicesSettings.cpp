/*
 * Builds the services' settings by applying several sources in turn to one object that starts with
 * the defaults. Load calls ReadFile for the asset and again for the local file, then lets the S3
 * part take its credentials file and the environment. The order is the precedence: a later source
 * writes over an earlier one.
 */
#include "services/ServicesSettings.h"

#include "engine/SettingsReader.h"

ServicesSettings ServicesSettings::Load(const std::filesystem::path& asset,
                                        const std::filesystem::path& dataDir) {
    ServicesSettings settings;
    settings.ReadFile(asset);
    // An empty data dir skips both local files; the environment still applies.
    if (!dataDir.empty()) {
        settings.ReadFile(dataDir / "services.json");
        settings.S3.ApplyCredentialsFile(dataDir / "s3-credentials.json");
    }
    settings.S3.ApplyEnvironment();
    return settings;
}

void ServicesSettings::ReadFile(const std::filesystem::path& file) {
    // With an error code, exists does not throw; a path that cannot be checked counts as missing
    // and the settings stay as they are.
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return;
    // The S3 object may hold the keys, so errors never quote the file.
    engine::SettingsReader::ReadFile(
        file,
        [this](engine::SettingsReader& reader) {
            reader.ReadObject("S3", [this](engine::SettingsReader& s3) { S3.Bind(s3); });
            reader.Read("RemoteConfigKey", RemoteConfigKey);
            reader.Read("AnalyticsPrefix", AnalyticsPrefix);
            reader.Read("StoragePrefix", StoragePrefix);
            reader.Read("UploadIntervalSeconds", UploadIntervalSeconds);
            reader.Read("BatchEvents", BatchEvents);
            reader.Read("OutboxCapacity", OutboxCapacity);
            reader.Read("ExitFlushSeconds", ExitFlushSeconds);
            reader.Read("RemoteConfigLaunchBudgetSeconds", RemoteConfigLaunchBudgetSeconds);
            reader.Read("StorePageUrl", StorePageUrl);
            // The checks come after the reads and run once per file, on the values as they stand
            // after that file.
            reader.RequireBetween("UploadIntervalSeconds", UploadIntervalSeconds,
                                  kShortestUploadIntervalSeconds, kLongestUploadIntervalSeconds);
            reader.RequireRange("BatchEvents", BatchEvents, 1, 100000);
            reader.RequireRange("OutboxCapacity", OutboxCapacity, 1, 10000000);
            reader.RequireBetween("ExitFlushSeconds", ExitFlushSeconds, 0, kLongestExitFlushSeconds);
            reader.RequireBetween("RemoteConfigLaunchBudgetSeconds", RemoteConfigLaunchBudgetSeconds, 0,
                                  kLongestLaunchBudgetSeconds);
        },
        engine::SettingsReader::Confidential);
}
