#pragma once

#include "engine/net/S3Client.h"
#include "services/AnalyticsOutbox.h"
#include "services/ServicesSettings.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

// The cloud analytics client: events go to the outbox at once (on the caller's thread, without any
// request) and leave for the bucket in batches from an upload thread of its own, once uploading
// has been started (after the dependency check). A failed upload is retried with the same batch,
// later and later (up to five minutes apart).
class CloudAnalyticsClient {
public:
    using Value = std::variant<int64_t, std::string>;
    using Parameters = std::vector<std::pair<std::string, Value>>;

    // Predefined event and parameter names.
    static constexpr const char* kEventAppOpen = "app_open";
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventPostScore = "post_score";
    static constexpr const char* kParameterLevel = "level";
    static constexpr const char* kParameterScore = "score";

    CloudAnalyticsClient(const ServicesSettings& settings, std::shared_ptr<const engine::S3Client> store,
                         const std::filesystem::path& dataDir);
    ~CloudAnalyticsClient();
    CloudAnalyticsClient(const CloudAnalyticsClient&) = delete;
    CloudAnalyticsClient& operator=(const CloudAnalyticsClient&) = delete;

    // One event, with its UTC time and the install and session ids.
    void LogEvent(const std::string& name, const Parameters& parameters = {});
    // Events not yet stored in the bucket.
    int Waiting() const { return m_Outbox.Waiting(); }
    const std::string& InstallId() const { return m_Outbox.InstallId(); }
    const std::string& SessionId() const { return m_SessionId; }

    void StartUploading();
    // Uploads what waits now, waiting up to the given time; true when nothing is left waiting.
    bool Flush(std::chrono::milliseconds limit);

private:
    void Work();
    // Stores the current batch; false when the store did not take it (logged unless quiet).
    bool UploadOne(bool quiet);
    void Wake();

    ServicesSettings m_Settings;
    std::shared_ptr<const engine::S3Client> m_Store;
    AnalyticsOutbox m_Outbox;
    std::string m_SessionId;

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    bool m_Uploading = false;
    bool m_Stopping = false;
    int m_FlushRequests = 0;
    bool m_LastUploadFailed = false;
    std::thread m_Worker;
};
