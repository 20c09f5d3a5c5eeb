#pragma once

#include "engine/net/S3Result.h"
#include "services/RetryBackoff.h"

#include "services/AnalyticsOutbox.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

struct ServicesSettings;

// When the outbox's batches go to the bucket, and the sending of one. A batch is due once
// BatchEvents wait or the upload interval has passed, at once when a flush asks for it; after a
// failure (of the store, or of the state file that names the batch) nothing is due before the
// retry time, which backs off from the interval up to a cap of minutes, with jitter, and comes
// back to the interval with the next success. Used by one thread at a time; clock, store and
// jitter are given, so that a test can run it on fake time.
class AnalyticsUploader {
public:
    using Clock = std::chrono::steady_clock;
    // Stores one object and says how that ended; blocks until then. UploadOne's alone: a client
    // without threads stores the batch of NextBatch itself and hands the outcome to Finished.
    using Put = std::function<engine::S3Result(const std::string& key, const std::string& body)>;
    // A uniform number from 0 to 1: where in its span the next retry falls.
    using Draw = std::function<double()>;
    using Now = std::function<Clock::time_point()>;

    static constexpr double kLongestRetrySeconds = 300;

    AnalyticsUploader(const ServicesSettings& settings, AnalyticsOutbox& outbox, Put put, Draw draw, Now now);

    // Whether UploadOne should run now; a flush makes waiting events due even while retrying.
    bool Due(bool flushing);
    // When Due may next turn true without new events or a flush.
    Clock::time_point NextCheck() const { return m_Next; }
    // Stores the current batch; false when it could not be made or the store did not take it.
    bool UploadOne();
    // The batch to store now; none when nothing waits (stored then stays true) or when it could not
    // be made (stored becomes false: a failure, retried later).
    std::optional<AnalyticsOutbox::Batch> NextBatch(bool& stored);
    // How the store answered for the batch of NextBatch; true when it took it.
    bool Finished(const engine::S3Result& result);
    // Failures since the last success.
    int Failures() const { return m_Backoff.Failures(); }

private:
    void Failed(const std::string& reason);

    AnalyticsOutbox& m_Outbox;
    Put m_Put;
    Draw m_Draw;
    Now m_Now;
    int m_BatchEvents;
    std::string m_Prefix;
    double m_IntervalSeconds;
    RetryBackoff m_Backoff;
    Clock::time_point m_Next;
};
