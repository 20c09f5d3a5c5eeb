/*
 * Fills S3Settings from a settings object, from a credentials file and from environment variables.
 * All three write to the same fields, so the later call wins where two sources give the same
 * value.
 */
#include "engine/net/S3Settings.h"

#include "engine/SettingsReader.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace engine {

namespace {

// An empty variable counts as unset, so the environment can replace a value but not clear one.
void FromEnvironment(const char* name, std::string& field) {
    if (const char* value = std::getenv(name); value && *value)
        field = value;
}

} // namespace

// Region is not checked, as it starts with a default.
bool S3Settings::IsConfigured() const {
    return !Endpoint.empty() && !Bucket.empty() && !AccessKey.empty() && !SecretKey.empty();
}

void S3Settings::Bind(SettingsReader& reader) {
    reader.Read("Endpoint", Endpoint);
    reader.Read("Region", Region);
    reader.Read("Bucket", Bucket);
    reader.Read("AccessKey", AccessKey);
    reader.Read("SecretKey", SecretKey);
    reader.Read("ConnectTimeoutSeconds", ConnectTimeoutSeconds);
    reader.Read("TotalTimeoutSeconds", TotalTimeoutSeconds);
    // Runs after the reads, on whatever the fields then hold; the span keeps the millisecond
    // values S3Client derives between 1 and 3600000.
    reader.RequireBetween("ConnectTimeoutSeconds", ConnectTimeoutSeconds, kShortestTimeoutSeconds,
                          kLongestTimeoutSeconds);
    reader.RequireBetween("TotalTimeoutSeconds", TotalTimeoutSeconds, kShortestTimeoutSeconds,
                          kLongestTimeoutSeconds);
}

void S3Settings::ApplyEnvironment() {
    FromEnvironment("FRAGMORA_S3_ENDPOINT", Endpoint);
    FromEnvironment("FRAGMORA_S3_REGION", Region);
    FromEnvironment("FRAGMORA_S3_BUCKET", Bucket);
    FromEnvironment("FRAGMORA_S3_ACCESS_KEY", AccessKey);
    FromEnvironment("FRAGMORA_S3_SECRET_KEY", SecretKey);
}

void S3Settings::ApplyCredentialsFile(const std::filesystem::path& file) {
    // With an error code exists() does not throw on a file system error; a path that cannot be
    // examined is treated like a missing file.
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return;
    SettingsReader::ReadFile(
        file,
        [this](SettingsReader& reader) {
            // Both are required because the keys work only as a pair: a new access key with an
            // older secret would give signatures the store rejects.
            reader.Read("AccessKey", AccessKey, SettingsReader::Required);
            reader.Read("SecretKey", SecretKey, SettingsReader::Required);
        },
        SettingsReader::Confidential);
}

std::string S3Settings::Describe() const {
    return Endpoint + " (region " + Region + ", bucket " + Bucket + ")";
}

} // namespace engine
