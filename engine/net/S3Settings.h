#pragma once

#include <filesystem>
#include <string>

namespace engine {

class SettingsReader;

// Where the S3-compatible bucket lives and how to sign for it. The secret is never logged, printed
// or written anywhere by the game; Describe() leaves it out.
struct S3Settings {
    // Timeouts outside this span are refused: curl takes them in whole milliseconds.
    static constexpr float kShortestTimeoutSeconds = 0.001f;
    static constexpr float kLongestTimeoutSeconds = 3600;

    std::string Endpoint; // e.g. https://s3.example.com; empty: no cloud services
    std::string Region = "us-east-1";
    std::string Bucket;
    std::string AccessKey;
    std::string SecretKey;
    float ConnectTimeoutSeconds = 5;
    float TotalTimeoutSeconds = 20;

    // An endpoint, a bucket and both keys.
    bool IsConfigured() const;
    // The fields of a settings object (keys Endpoint, Region, Bucket, AccessKey, SecretKey,
    // ConnectTimeoutSeconds, TotalTimeoutSeconds).
    void Bind(SettingsReader& reader);
    // FRAGMORA_S3_ENDPOINT, _REGION, _BUCKET, _ACCESS_KEY and _SECRET_KEY override what is set.
    void ApplyEnvironment();
    // A JSON file {"AccessKey": …, "SecretKey": …}; a missing file changes nothing. Throws
    // SettingsError naming the file for a damaged one, without quoting any of it.
    void ApplyCredentialsFile(const std::filesystem::path& file);
    // Endpoint, region and bucket, for log lines.
    std::string Describe() const;
};

} // namespace engine
