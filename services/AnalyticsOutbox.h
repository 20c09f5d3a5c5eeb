#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

// The cloud analytics' events on their way to the bucket, kept in the data dir so that none is lost
// and none is stored twice, across network failures and kill -9:
// - analytics-outbox.jsonl: one event a line, appended and flushed as it is reported; each event
//   carries a sequence number ("seq").
// - analytics-state.json (written atomically): the install id, the next batch number, the number
//   below which events are batched or dropped already, and the batch being uploaded (its object
//   key and bytes). A batch keeps its name and bytes until the store acknowledges it, so a retry,
//   also after a restart, overwrites the same object with the same bytes.
// Safe from any thread: the main thread appends, the upload thread batches and acknowledges.
class AnalyticsOutbox {
public:
    struct Batch {
        std::string Key;
        std::string Body;
        int Events = 0;
    };

    AnalyticsOutbox() = default;
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // Reads what an earlier run left in dir; false (with an error logged) when the files cannot be
    // used, and the events are then kept in memory only.
    bool Open(const std::filesystem::path& dir, int capacity);
    const std::string& InstallId() const { return m_InstallId; }

    // Appends one event, given as a JSON object's text ("{...}"); its sequence number is put first.
    void Append(const std::string& eventObject);
    // Events not yet acknowledged by the store (in the outbox or in the batch being uploaded).
    int Waiting() const;
    // Events not yet in a batch.
    int Unbatched() const;

    // The batch being uploaded, or a new one of up to maxEvents events named
    // <prefix>dt=<utcDate>/<install id>-<batch number>.jsonl; none when nothing waits.
    std::optional<Batch> CurrentBatch(int maxEvents, const std::string& prefix, const std::string& utcDate);
    // The store has the current batch: it leaves the outbox for good.
    void Acknowledge();
    // Rewrites the outbox file with the events still waiting for a batch (due when a long time
    // offline has filled it with dropped events).
    void Compact();
    bool CompactionDue() const;

private:
    struct Entry {
        int64_t Seq;
        std::string Line;
    };

    std::string StateJson() const;
    bool WriteState(const std::string& json);
    void LoadState();
    void LoadOutbox();
    void EnforceCapacity();
    void WriteLine(const std::string& line);

    mutable std::mutex m_Mutex;
    std::filesystem::path m_Dir;
    int m_Capacity = 10000;
    int m_Fd = -1;
    std::string m_InstallId;
    int64_t m_NextBatch = 1;
    int64_t m_NextSeq = 1;
    int64_t m_KeptFromSeq = 1;
    int64_t m_Dropped = 0;
    int64_t m_FileLines = 0;
    std::deque<Entry> m_Entries;
    std::optional<Batch> m_Pending;
    bool m_WriteFailed = false;
};
