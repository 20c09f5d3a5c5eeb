/*
 * Turns each reported event into one JSON line in the outbox and drives the uploader that empties
 * it. The constructor picks one of two modes for good: without a scheduler a worker thread loops
 * in Work, and with one the main thread advances through Pump, called by events, flushes,
 * completions and timed wake-ups. In both modes nothing is sent before StartUploading, while
 * events are recorded from the start. In thread mode one mutex guards the flags, one condition
 * variable wakes the worker and the other wakes waiting flushes.
 */
#include "services/CloudAnalyticsClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <future>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

// "2026-01-31T12:34:56.789Z".
std::string UtcTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // strftime returns the length written, 19 for "2026-01-31T12:34:56", and the milliseconds go
    // over its terminating zero. They are padded to three digits, so 7 ms becomes ".007Z".
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

// Sixteen hex digits, 64 random bits, drawn anew for each client, so two runs of one install can
// be told apart.
std::string NewSessionId() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i)
        id += kHex[device() % 16];
    return id;
}

// Makes the callback store blocking for UploadOne: the caller sleeps on the future until the
// completion sets the promise. A completion that needs the calling thread would therefore never
// arrive, which is why Pump calls PutObject itself.
AnalyticsUploader::Put PutInto(std::shared_ptr<const engine::S3Client> store) {
    return [store = std::move(store)](const std::string& key, const std::string& body) {
        std::promise<engine::S3Result> promise;
        std::future<engine::S3Result> future = promise.get_future();
        store->PutObject(key, body, "application/x-ndjson",
                         [&promise](engine::S3Result result) { promise.set_value(std::move(result)); });
        return future.get();
    };
}

// Each install draws its own jitter, so that installs failing together spread out. Not the game's
// generator: that one is the main thread's, and reproduces a seeded run.
AnalyticsUploader::Draw OwnJitter() {
    // std::function copies what it holds; behind a shared pointer all copies advance one generator
    // instead of repeating the same draws.
    auto generator = std::make_shared<std::mt19937>(std::random_device{}());
    return [generator] { return std::uniform_real_distribution<double>(0, 1)(*generator); };
}

} // namespace

CloudAnalyticsClient::CloudAnalyticsClient(const ServicesSettings& settings,
                                           std::shared_ptr<const engine::S3Client> store,
                                           const std::filesystem::path& dataDir, Scheduler scheduler)
    : m_Settings(settings), m_Store(std::move(store)), m_SessionId(NewSessionId()),
      m_Uploader(settings, m_Outbox, PutInto(m_Store), OwnJitter(), [] { return Clock::now(); }),
      m_Scheduler(std::move(scheduler)) {
    // The outbox must be open before the worker starts, since Work asks it at once what is
    // waiting.
    m_Outbox.Open(dataDir, settings.OutboxCapacity);
    if (m_Scheduler) {
        m_Turn = std::make_shared<Turn>();
        m_Turn->Client = this;
    } else {
        m_Worker = std::thread([this] { Work(); });
    }
}

CloudAnalyticsClient::~CloudAnalyticsClient() {
    if (m_Turn) {
        // Completions and wake-ups still under way share the turn, not the client; they see null
        // here and return without touching the destroyed object.
        m_Turn->Client = nullptr;
        return;
    }
    {
        std::lock_guard lock(m_Mutex);
        // Set under the mutex, so the worker cannot test the flag, miss the notification and then
        // sleep on. The join lasts as long as an upload already running; what is unsent stays in
        // the outbox.
        m_Stopping = true;
    }
    m_Wake.notify_all();
    m_Worker.join();
}

void CloudAnalyticsClient::LogEvent(const std::string& name, const Parameters& parameters) {
    nlohmann::json params = nlohmann::json::object();
    // Integers stay JSON numbers and strings stay strings. When a key comes twice, the later value
    // wins.
    for (const auto& [key, value] : parameters) {
        if (const auto* number = std::get_if<int64_t>(&value))
            params[key] = *number;
        else
            params[key] = std::get<std::string>(value);
    }
    const nlohmann::json event = {{"name", name},           {"params", std::move(params)},
                                  {"time", UtcTime()},      {"install", m_Outbox.InstallId()},
                                  {"session", m_SessionId}, {"app", FRAGMORA_VERSION},
                                  {"platform", Platform()}, {"schema", kSchemaVersion}};
    // A name or value that is not UTF-8 (a typed player name) costs its bad bytes, not the event.
    m_Outbox.Append(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // A worker is woken only for a full batch: with BatchEvents at 50, the 49th event leaves it
    // asleep and the 50th wakes it. Smaller amounts go when its timed wait ends.
    if (m_Turn)
        Pump();
    else if (m_Outbox.Unbatched() >= m_Settings.BatchEvents)
        Wake();
}

const char* CloudAnalyticsClient::Platform() {
#ifdef __EMSCRIPTEN__
    return "web";
#else
    return "desktop";
#endif
}

void CloudAnalyticsClient::Wake() {
    // The worker holds this mutex from its check of Due until it sleeps, so a notification cannot
    // fall between the two and be lost.
    std::lock_guard lock(m_Mutex);
    m_Wake.notify_all();
}

void CloudAnalyticsClient::StartUploading() {
    {
        std::lock_guard lock(m_Mutex);
        m_Uploading = true;
        m_Wake.notify_all();
    }
    if (m_Turn)
        Pump();
}

bool CloudAnalyticsClient::Flush(std::chrono::milliseconds limit) {
    if (m_Turn) {
        // Stays set while an upload is in flight, so its completion goes on with the next batch.
        // It is not set before uploading has started, or it would later override the interval.
        m_Turn->Flushing = m_Uploading;
        Pump();
        return m_Outbox.Waiting() == 0;
    }
    std::unique_lock lock(m_Mutex);
    if (!m_Uploading)
        return m_Outbox.Waiting() == 0;
    ++m_FlushRequests;
    // Clears the failure of an earlier flush, which would otherwise end this one at once.
    m_FlushFailed = false;
    m_Wake.notify_all();
    // The deadline covers the whole flush, however many batches it takes. Waiting releases the
    // mutex, which the worker needs to make progress.
    m_Idle.wait_until(lock, Clock::now() + limit,
                      [this] { return m_Stopping || m_FlushFailed || m_Outbox.Waiting() == 0; });
    --m_FlushRequests;
    return m_Outbox.Waiting() == 0;
}

void CloudAnalyticsClient::Work() {
    std::unique_lock lock(m_Mutex);
    while (!m_Stopping) {
        // Remembered for this round: a failed upload that began before the flush does not end it,
        // and the next round makes an attempt for the flush itself.
        const bool flushing = m_FlushRequests > 0 && !m_FlushFailed;
        if (!m_Uploading || !m_Uploader.Due(flushing)) {
            // Any wake-up, also a spurious one, just leads back to the top, where all conditions
            // are tested afresh.
            if (m_Uploading)
                m_Wake.wait_until(lock, m_Uploader.NextCheck());
            else
                m_Wake.wait(lock);
            continue;
        }
        // The upload blocks on the network; with the mutex held, LogEvent could stall the main
        // thread in Wake.
        lock.unlock();
        const bool stored = m_Uploader.UploadOne();
        lock.lock();
        if (!stored && flushing)
            m_FlushFailed = true;
        m_Idle.notify_all();
    }
    m_Idle.notify_all();
}

void CloudAnalyticsClient::Pump() {
    Turn& turn = *m_Turn;
    if (!m_Uploading || turn.InFlight)
        return;
    if (!m_Uploader.Due(turn.Flushing)) {
        // With Flushing set, Due is false only when the outbox is empty, so the flush is complete.
        turn.Flushing = false;
        // An empty outbox needs no wake-up: the next event pumps.
        if (m_Outbox.Waiting() > 0)
            WakeAt(m_Uploader.NextCheck());
        return;
    }
    bool stored = true;
    std::optional<AnalyticsOutbox::Batch> batch = m_Uploader.NextBatch(stored);
    if (!batch) {
        turn.Flushing = false;
        // The batch could not be recorded, and no completion will follow to pump again, so the
        // retry needs its own wake-up.
        if (!stored)
            WakeAt(m_Uploader.NextCheck());
        return;
    }
    // Set before the call: should the completion run inside PutObject, setting it afterwards would
    // leave it true and stop all later uploads.
    turn.InFlight = true;
    m_Store->PutObject(batch->Key, std::move(batch->Body), "application/x-ndjson",
                       [turn = m_Turn](engine::S3Result result) {
                           if (!turn->Client)
                               return;
                           // Cleared before Pump below, which returns at once while an upload is
                           // in flight.
                           turn->InFlight = false;
                           if (!turn->Client->m_Uploader.Finished(result))
                               turn->Flushing = false;
                           turn->Client->Pump();
                       });
}

void CloudAnalyticsClient::WakeAt(Clock::time_point at) {
    Turn& turn = *m_Turn;
    // An earlier wake-up comes first and asks again for what is then due.
    if (turn.Wake && *turn.Wake <= at)
        return;
    // Rounded up, then one more: 12.3 ms gives 14 ms, and a moment already past gives 1 ms.
    turn.Wake = at;
    // One millisecond more, so the wake-up does not come just before the moment it waits for.
    const auto delay = std::max(std::chrono::milliseconds(0),
                                std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now())) +
                       std::chrono::milliseconds(1);
    m_Scheduler(delay, [turn = m_Turn, at] {
        if (!turn->Client)
            return;
        // A wake-up replaced by an earlier one still fires, as nothing cancels it; the comparison
        // keeps it from clearing the newer entry.
        if (turn->Wake == at)
            turn->Wake.reset();
        turn->Client->Pump();
    });
}
