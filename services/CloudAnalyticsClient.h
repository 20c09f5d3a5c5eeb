#pragma once

#include "engine/net/S3Client.h"
#include "services/AnalyticsOutbox.h"
#include "services/AnalyticsUploader.h"
#include "services/ServicesSettings.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

// The cloud analytics client: events go to the outbox at once (on the caller's thread, without any
// request) and leave for the bucket in batches from an upload thread of its own, once uploading
// has been started (after the dependency check, whatever its outcome: a store that was down at
// launch may come back). The AnalyticsUploader says when; a failing store is retried later and
// later, with jitter, up to minutes apart. Where there are no threads (the page) the client keeps
// none: given a scheduler, it starts each upload on the main thread (from LogEvent, StartUploading,
// Flush and the scheduler's wake-ups at the uploader's next check) and ends it in the store's
// completion, one at a time, without polling.
class CloudAnalyticsClient {
public:
    using Value = std::variant<int64_t, std::string>;
    using Parameters = std::vector<std::pair<std::string, Value>>;
    // Runs a task on the main thread after the delay (engine::MainThreadTimer::After).
    using Scheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;

    // Predefined event and parameter names.
    static constexpr const char* kEventAppOpen = "app_open";
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventPostScore = "post_score";
    static constexpr const char* kParameterLevel = "level";
    static constexpr const char* kParameterScore = "score";
    // Every event names the build that sent it; events without these fields are of schema 1.
    static constexpr int kSchemaVersion = 2;
    static const char* Platform();

    // Without a scheduler the uploads run on a thread of the client's own.
    CloudAnalyticsClient(const ServicesSettings& settings, std::shared_ptr<const engine::S3Client> store,
                         const std::filesystem::path& dataDir, Scheduler scheduler = {});
    ~CloudAnalyticsClient();
    CloudAnalyticsClient(const CloudAnalyticsClient&) = delete;
    CloudAnalyticsClient& operator=(const CloudAnalyticsClient&) = delete;

    // One event, with its UTC time and the install and session ids.
    void LogEvent(const std::string& name, const Parameters& parameters = {});
    // Events not yet stored in the bucket.
    int Waiting() const { return m_Outbox.Waiting(); }
    // False when another instance of the game holds the data folder: events are then not kept.
    bool Records() const { return m_Outbox.Usable(); }
    const std::string& InstallId() const { return m_Outbox.InstallId(); }
    const std::string& SessionId() const { return m_SessionId; }

    void StartUploading();
    // Uploads what waits now, waiting up to the given time; true when nothing is left waiting.
    // Without a thread it waits for nothing: the uploads start, and go on after the call.
    bool Flush(std::chrono::milliseconds limit);

private:
    // The thread-less client's turn, shared with its completions and wake-ups, which find no
    // client once it is gone.
    struct Turn {
        CloudAnalyticsClient* Client = nullptr;
        bool InFlight = false;
        bool Flushing = false;
        std::optional<std::chrono::steady_clock::time_point> Wake;
    };

    void Work();
    void Wake();
    // Starts the next upload when one is due, or asks to be woken when one may be.
    void Pump();
    void WakeAt(std::chrono::steady_clock::time_point at);

    ServicesSettings m_Settings;
    std::shared_ptr<const engine::S3Client> m_Store;
    AnalyticsOutbox m_Outbox;
    std::string m_SessionId;
    // Used on the upload thread only.
    AnalyticsUploader m_Uploader;

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    bool m_Uploading = false;
    bool m_Stopping = false;
    int m_FlushRequests = 0;
    // An upload made for the flush failed: the flush ends.
    bool m_FlushFailed = false;
    std::thread m_Worker;
    Scheduler m_Scheduler;
    std::shared_ptr<Turn> m_Turn;
};
