#include "services/AnalyticsUploader.h"

#include "engine/Log.h"
#include "services/AnalyticsOutbox.h"
#include "services/ServicesSettings.h"

#include <algorithm>
#include <ctime>

namespace {

// Far beyond any wait the settings allow; keeps the conversion to clock ticks in range.
constexpr double kLongestWaitSeconds = 30.0 * 24 * 3600;

AnalyticsUploader::Clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<AnalyticsUploader::Clock::duration>(
        std::chrono::duration<double>(std::clamp(seconds, 0.0, kLongestWaitSeconds)));
}

// Today's UTC date, "2026-01-31": the folder of the batch.
std::string UtcDate() {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

} // namespace

AnalyticsUploader::AnalyticsUploader(const ServicesSettings& settings, AnalyticsOutbox& outbox, Put put,
                                     Draw draw, Now now)
    : m_Outbox(outbox), m_Put(std::move(put)), m_Draw(std::move(draw)), m_Now(std::move(now)),
      m_BatchEvents(settings.BatchEvents), m_Prefix(settings.AnalyticsPrefix),
      m_IntervalSeconds(settings.UploadIntervalSeconds),
      m_Backoff(settings.UploadIntervalSeconds, kLongestRetrySeconds),
      m_Next(m_Now() + Seconds(m_IntervalSeconds)) {}

bool AnalyticsUploader::Due(bool flushing) {
    const Clock::time_point now = m_Now();
    if (m_Outbox.Waiting() == 0) {
        // Nothing waited through the interval: the next event waits a whole one.
        if (now >= m_Next)
            m_Next = now + Seconds(m_IntervalSeconds);
        return false;
    }
    if (flushing || now >= m_Next)
        return true;
    // A full batch goes at once, unless the store is failing: then it waits for the retry.
    return m_Backoff.Failures() == 0 && m_Outbox.Unbatched() >= m_BatchEvents;
}

bool AnalyticsUploader::UploadOne() {
    bool stored = true;
    const std::optional<AnalyticsOutbox::Batch> batch = NextBatch(stored);
    if (!batch)
        return stored;
    return Finished(m_Put(batch->Key, batch->Body));
}

std::optional<AnalyticsOutbox::Batch> AnalyticsUploader::NextBatch(bool& stored) {
    stored = true;
    if (m_Outbox.CompactionDue())
        m_Outbox.Compact();
    std::optional<AnalyticsOutbox::Batch> batch = m_Outbox.CurrentBatch(m_BatchEvents, m_Prefix, UtcDate());
    if (!batch && !m_Outbox.StateStored()) {
        Failed(""); // the outbox has logged why
        stored = false;
    }
    return batch;
}

bool AnalyticsUploader::Finished(const engine::S3Result& result) {
    if (!result.Ok()) {
        Failed(std::string("Analytics upload failed (") + engine::S3OutcomeName(result.Outcome) +
               "): " + result.Message + "; the events wait in the outbox");
        return false;
    }
    m_Outbox.Acknowledge();
    m_Backoff.Succeeded();
    if (m_Outbox.Waiting() == 0)
        m_Next = m_Now() + Seconds(m_IntervalSeconds);
    return true;
}

void AnalyticsUploader::Failed(const std::string& reason) {
    // A store that stays down is reported once, not at every retry.
    if (m_Backoff.Failures() == 0 && !reason.empty())
        engine::Log::Warning(reason);
    m_Next = m_Now() + Seconds(m_Backoff.Failed(m_Draw()));
}
