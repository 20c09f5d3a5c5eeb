#pragma once

#include "engine/FileLock.h"

#include <atomic>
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
//   also after a restart, overwrites the same object with the same bytes. A batch is handed out
//   only once its number is in the state file, so that no later run names another batch alike.
// - analytics.lock: held while the outbox is open, so that a second program on the same folder
//   (which would share the install id and the batch numbers) keeps no events instead.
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
    // used, and the events are then kept in memory only, or, when another program holds the
    // folder, not kept at all.
    bool Open(const std::filesystem::path& dir, int capacity);
    const std::string& InstallId() const { return m_InstallId; }
    // False when another program holds the folder: appends are dropped and no batch is made.
    bool Usable() const;

    // Appends one event, given as a JSON object's text ("{...}"); its sequence number is put first.
    void Append(const std::string& eventObject);
    // Events not yet acknowledged by the store (in the outbox or in the batch being uploaded).
    int Waiting() const;
    // Events not yet in a batch.
    int Unbatched() const;

    // The batch being uploaded, or a new one of up to maxEvents events named
    // <prefix>dt=<utcDate>/<install id>-<batch number>.jsonl; none when nothing waits, or when the
    // new batch could not be recorded in the state file (StateStored() is then false, and the
    // events stay where they were).
    std::optional<Batch> CurrentBatch(int maxEvents, const std::string& prefix, const std::string& utcDate);
    // Whether the last write of the state file succeeded.
    bool StateStored() const;
    // The store has the current batch: it leaves the outbox for good.
    void Acknowledge();
    // Rewrites the outbox file with the events still waiting for a batch (due when a long time
    // offline has filled it with dropped events). The count of dropped events is stored first,
    // since the rewritten file no longer holds them; without that, the file stays as it is.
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
    std::atomic<bool> m_StateStored{true};
    bool m_InUseElsewhere = false;
    engine::FileLock m_Lock;
};
