#include "services/CloudAnalyticsClient.h"

#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <future>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLongestRetryWait = std::chrono::minutes(5);

// "2026-01-31T12:34:56.789Z", or the date alone.
std::string UtcText(bool dateOnly) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    if (dateOnly) {
        std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
        return text;
    }
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

std::string NewSessionId() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i)
        id += kHex[device() % 16];
    return id;
}

} // namespace

CloudAnalyticsClient::CloudAnalyticsClient(const ServicesSettings& settings,
                                           std::shared_ptr<const engine::S3Client> store,
                                           const std::filesystem::path& dataDir)
    : m_Settings(settings), m_Store(std::move(store)), m_SessionId(NewSessionId()) {
    m_Outbox.Open(dataDir, settings.OutboxCapacity);
    m_Worker = std::thread([this] { Work(); });
}

CloudAnalyticsClient::~CloudAnalyticsClient() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    m_Worker.join();
}

void CloudAnalyticsClient::LogEvent(const std::string& name, const Parameters& parameters) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : parameters) {
        if (const auto* number = std::get_if<int64_t>(&value))
            params[key] = *number;
        else
            params[key] = std::get<std::string>(value);
    }
    const nlohmann::json event = {{"name", name},
                                  {"params", std::move(params)},
                                  {"time", UtcText(false)},
                                  {"install", m_Outbox.InstallId()},
                                  {"session", m_SessionId}};
    // A name or value that is not UTF-8 (a typed player name) costs its bad bytes, not the event.
    m_Outbox.Append(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (m_Outbox.Unbatched() >= m_Settings.BatchEvents)
        Wake();
}

void CloudAnalyticsClient::Wake() {
    std::lock_guard lock(m_Mutex);
    m_Wake.notify_all();
}

void CloudAnalyticsClient::StartUploading() {
    std::lock_guard lock(m_Mutex);
    m_Uploading = true;
    m_Wake.notify_all();
}

bool CloudAnalyticsClient::Flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_Mutex);
    if (!m_Uploading)
        return m_Outbox.Waiting() == 0;
    ++m_FlushRequests;
    m_LastUploadFailed = false;
    m_Wake.notify_all();
    m_Idle.wait_until(lock, Clock::now() + limit,
                      [this] { return m_Stopping || m_LastUploadFailed || m_Outbox.Waiting() == 0; });
    --m_FlushRequests;
    return m_Outbox.Waiting() == 0;
}

void CloudAnalyticsClient::Work() {
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<float>(m_Settings.UploadIntervalSeconds));
    auto retryWait = interval;
    auto next = Clock::now() + interval;
    std::unique_lock lock(m_Mutex);
    while (!m_Stopping) {
        const bool due =
            m_Uploading && m_Outbox.Waiting() > 0 &&
            (m_FlushRequests > 0 || m_Outbox.Unbatched() >= m_Settings.BatchEvents || Clock::now() >= next);
        if (!due) {
            if (m_Uploading)
                m_Wake.wait_until(lock, next);
            else
                m_Wake.wait(lock);
            if (m_Uploading && Clock::now() >= next && m_Outbox.Waiting() == 0)
                next = Clock::now() + interval;
            continue;
        }
        const bool quiet = m_LastUploadFailed;
        lock.unlock();
        const bool stored = UploadOne(quiet);
        lock.lock();
        if (stored) {
            m_LastUploadFailed = false;
            retryWait = interval;
            if (m_Outbox.Waiting() == 0)
                next = Clock::now() + interval;
        } else {
            m_LastUploadFailed = true;
            next = Clock::now() + retryWait;
            retryWait = std::min<Clock::duration>(retryWait * 2, kLongestRetryWait);
        }
        m_Idle.notify_all();
    }
    m_Idle.notify_all();
}

bool CloudAnalyticsClient::UploadOne(bool quiet) {
    if (m_Outbox.CompactionDue())
        m_Outbox.Compact();
    std::optional<AnalyticsOutbox::Batch> batch =
        m_Outbox.CurrentBatch(m_Settings.BatchEvents, m_Settings.AnalyticsPrefix, UtcText(true));
    if (!batch)
        return true;
    std::promise<engine::S3Result> promise;
    std::future<engine::S3Result> future = promise.get_future();
    m_Store->PutObject(batch->Key, batch->Body, "application/x-ndjson",
                       [&promise](engine::S3Result result) { promise.set_value(std::move(result)); });
    const engine::S3Result result = future.get();
    if (!result.Ok()) {
        if (!quiet)
            engine::Log::Warning(std::string("Analytics upload failed (") +
                                 engine::S3OutcomeName(result.Outcome) + "): " + result.Message +
                                 "; the events wait in the outbox");
        return false;
    }
    m_Outbox.Acknowledge();
    return true;
}
