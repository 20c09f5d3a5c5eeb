#include "services/AnalyticsOutbox.h"

#include "engine/AtomicFile.h"
#include "engine/FileTarget.h"
#include "engine/JsonInput.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <unistd.h>

namespace {

constexpr const char* kOutboxFile = "analytics-outbox.jsonl";
constexpr const char* kStateFile = "analytics-state.json";
constexpr const char* kLockFile = "analytics.lock";
constexpr std::string_view kSeqPrefix = "{\"seq\":";

std::string NewInstallId() {
    std::random_device device;
    std::string id;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i)
        id += kHex[device() % 16];
    return id;
}

// The sequence number of an outbox line, or none for a damaged line.
std::optional<int64_t> SeqOf(const std::string& line) {
    if (line.compare(0, kSeqPrefix.size(), kSeqPrefix) != 0 || line.back() != '}')
        return std::nullopt;
    int64_t seq = 0;
    const char* begin = line.data() + kSeqPrefix.size();
    auto [end, error] = std::from_chars(begin, line.data() + line.size(), seq);
    if (error != std::errc() || *end != ',' || !nlohmann::json::accept(line))
        return std::nullopt;
    return seq;
}

// A count of the state file; a float or a number out of range is damage, not a value to convert.
int64_t IntegerField(const nlohmann::json& object, const char* key,
                     int64_t largest = std::numeric_limits<int64_t>::max()) {
    const std::optional<int64_t> number = engine::JsonInput::ToInt64(object.at(key));
    if (!number || *number < 0 || *number > largest)
        throw std::runtime_error(std::string("field \"") + key + "\" is not a count");
    return *number;
}

} // namespace

AnalyticsOutbox::~AnalyticsOutbox() {
    if (m_Fd >= 0)
        ::close(m_Fd);
}

bool AnalyticsOutbox::Open(const std::filesystem::path& dir, int capacity) {
    {
        std::lock_guard lock(m_Mutex);
        m_Dir = dir;
        m_Capacity = capacity;
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        std::string problem;
        const engine::FileLock::Result claim = m_Lock.TryLock(dir / kLockFile, &problem);
        if (claim == engine::FileLock::Result::Busy) {
            m_InUseElsewhere = true;
            engine::Log::Warning("Analytics: " + dir.string() +
                                 " is in use by another instance of the game; this one keeps no events");
            return false;
        }
        if (claim == engine::FileLock::Result::Failed)
            engine::Log::Warning((dir / kLockFile).string() + ": cannot be locked (" + problem +
                                 "); another instance of the game would not be noticed");
        LoadState();
        LoadOutbox();
        EnforceCapacity();
    }
    // Writes the state and opens the outbox file for appending.
    Compact();
    std::lock_guard lock(m_Mutex);
    return m_StateStored.load() && m_Fd >= 0;
}

bool AnalyticsOutbox::CompactionDue() const {
    std::lock_guard lock(m_Mutex);
    return m_FileLines > 2 * static_cast<int64_t>(m_Capacity);
}

void AnalyticsOutbox::LoadState() {
    std::ifstream in(m_Dir / kStateFile);
    if (!in) {
        m_InstallId = NewInstallId();
        return;
    }
    try {
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string problem;
        const std::optional<nlohmann::json> parsed = engine::JsonInput::Parse(text, problem);
        if (!parsed)
            throw std::runtime_error(problem);
        const nlohmann::json& state = *parsed;
        m_InstallId = state.at("InstallId").get<std::string>();
        m_NextBatch = IntegerField(state, "NextBatch");
        m_NextSeq = IntegerField(state, "NextSeq");
        m_KeptFromSeq = IntegerField(state, "KeptFromSeq");
        m_Dropped = IntegerField(state, "Dropped");
        if (const auto& pending = state.at("Pending"); !pending.is_null())
            m_Pending = Batch{pending.at("Key").get<std::string>(), pending.at("Body").get<std::string>(),
                              static_cast<int>(IntegerField(pending, "Events", INT_MAX))};
    } catch (const std::exception& problem) {
        engine::Log::Error((m_Dir / kStateFile).string() + ": damaged (" + problem.what() +
                           "); the analytics outbox starts afresh");
        m_InstallId = NewInstallId();
        m_NextBatch = 1;
        m_Pending.reset();
    }
    if (m_InstallId.empty())
        m_InstallId = NewInstallId();
}

void AnalyticsOutbox::LoadOutbox() {
    std::ifstream in(m_Dir / kOutboxFile);
    std::string line;
    int damaged = 0;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::optional<int64_t> seq = SeqOf(line);
        if (!seq) {
            ++damaged; // a line cut short as the program was killed mid-write
            continue;
        }
        m_NextSeq = std::max(m_NextSeq, *seq + 1);
        if (*seq >= m_KeptFromSeq)
            m_Entries.push_back({*seq, std::move(line)});
    }
    if (damaged)
        engine::Log::Warning((m_Dir / kOutboxFile).string() + ": skipped " + std::to_string(damaged) +
                             " damaged line(s)");
}

void AnalyticsOutbox::EnforceCapacity() {
    while (static_cast<int>(m_Entries.size()) > m_Capacity) {
        m_Entries.pop_front();
        ++m_Dropped;
        m_KeptFromSeq = m_Entries.front().Seq;
    }
}

std::string AnalyticsOutbox::StateJson() const {
    nlohmann::json pending = nullptr;
    if (m_Pending)
        pending = {{"Key", m_Pending->Key}, {"Body", m_Pending->Body}, {"Events", m_Pending->Events}};
    nlohmann::json state = {{"InstallId", m_InstallId}, {"NextBatch", m_NextBatch},
                            {"NextSeq", m_NextSeq},     {"KeptFromSeq", m_KeptFromSeq},
                            {"Dropped", m_Dropped},     {"Pending", pending}};
    return state.dump() + "\n";
}

bool AnalyticsOutbox::WriteState(const std::string& json) {
    std::string error;
    const bool stored = engine::AtomicFile::Write(m_Dir / kStateFile, json, &error);
    // A run of failures (a full disk) is reported once.
    if (!stored && m_StateStored.load())
        engine::Log::Error((m_Dir / kStateFile).string() + ": cannot be written: " + error +
                           "; analytics uploads wait until it can");
    m_StateStored.store(stored);
    return stored;
}

void AnalyticsOutbox::Append(const std::string& eventObject) {
    std::lock_guard lock(m_Mutex);
    if (m_InUseElsewhere)
        return;
    const int64_t seq = m_NextSeq++;
    std::string line;
    line.reserve(eventObject.size() + 24);
    line += kSeqPrefix;
    line += std::to_string(seq);
    line += eventObject.size() > 2 ? "," : "";
    line.append(eventObject, 1);
    WriteLine(line);
    m_Entries.push_back({seq, std::move(line)});
    EnforceCapacity();
}

void AnalyticsOutbox::WriteLine(const std::string& line) {
    if (m_Fd < 0)
        return;
    std::string withEnd = line + "\n";
    // One write per line: a kill leaves whole lines, or one cut short that the next start skips.
    if (::write(m_Fd, withEnd.data(), withEnd.size()) != static_cast<ssize_t>(withEnd.size())) {
        if (!m_WriteFailed)
            engine::Log::Error((m_Dir / kOutboxFile).string() +
                               ": cannot be written; events are kept in memory");
        m_WriteFailed = true;
    } else {
        // The page's folder lasts only once copied to the browser's storage.
        engine::AtomicFile::Committed();
    }
    ++m_FileLines;
}

int AnalyticsOutbox::Waiting() const {
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(m_Entries.size()) + (m_Pending ? m_Pending->Events : 0);
}

int AnalyticsOutbox::Unbatched() const {
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(m_Entries.size());
}

std::optional<AnalyticsOutbox::Batch> AnalyticsOutbox::CurrentBatch(int maxEvents, const std::string& prefix,
                                                                    const std::string& utcDate) {
    std::string state;
    std::vector<Entry> taken;
    int64_t keptFromSeq = 0, dropped = 0;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Pending)
            return m_Pending;
        if (m_InUseElsewhere || (m_Entries.empty() && m_Dropped == 0))
            return std::nullopt;
        keptFromSeq = m_KeptFromSeq;
        dropped = m_Dropped;
        Batch batch;
        batch.Key =
            prefix + "dt=" + utcDate + "/" + m_InstallId + "-" + std::to_string(m_NextBatch) + ".jsonl";
        if (m_Dropped > 0) {
            const nlohmann::json droppedEvent = {
                {"name", "events_dropped"}, {"params", {{"count", m_Dropped}}}, {"install", m_InstallId}};
            batch.Body += droppedEvent.dump() + "\n";
            ++batch.Events;
        }
        while (!m_Entries.empty() && batch.Events < maxEvents) {
            batch.Body += m_Entries.front().Line + "\n";
            m_KeptFromSeq = m_Entries.front().Seq + 1;
            taken.push_back(std::move(m_Entries.front()));
            m_Entries.pop_front();
            ++batch.Events;
        }
        ++m_NextBatch;
        m_Dropped = 0;
        m_Pending = batch;
        state = StateJson();
    }
    // Only the upload thread writes the state, so the writes keep their order.
    if (WriteState(state)) {
        std::lock_guard lock(m_Mutex);
        return m_Pending;
    }
    // The batch's number is not on the disk, so a later run would name another batch alike: it is
    // not handed out, and its events go back where they were.
    std::lock_guard lock(m_Mutex);
    m_Pending.reset();
    --m_NextBatch;
    m_Dropped += dropped;
    m_KeptFromSeq = keptFromSeq;
    for (auto entry = taken.rbegin(); entry != taken.rend(); ++entry)
        m_Entries.push_front(std::move(*entry));
    EnforceCapacity();
    return std::nullopt;
}

bool AnalyticsOutbox::Usable() const {
    std::lock_guard lock(m_Mutex);
    return !m_InUseElsewhere;
}

bool AnalyticsOutbox::StateStored() const {
    return m_StateStored.load();
}

void AnalyticsOutbox::Acknowledge() {
    {
        std::lock_guard lock(m_Mutex);
        if (!m_Pending)
            return;
        m_Pending.reset();
    }
    // Stores the state without the batch, then drops its events from the file.
    Compact();
}

void AnalyticsOutbox::Compact() {
    std::string content, state;
    int64_t last = 0;
    {
        std::lock_guard lock(m_Mutex);
        if (m_InUseElsewhere)
            return;
        for (const Entry& entry : m_Entries)
            content += entry.Line + "\n";
        last = m_Entries.empty() ? m_KeptFromSeq - 1 : m_Entries.back().Seq;
        state = StateJson();
    }
    // The events dropped so far leave the file now: their count must be on the disk first.
    if (!WriteState(state))
        return;
    const std::filesystem::path file = m_Dir / kOutboxFile;
    // The copy is written and synced while events go on being appended to the old file; those are
    // added under the lock just before the rename, so that a kill at any moment finds each of them
    // in the old file or in the new one.
    engine::AtomicFile replacement(file);
    replacement.Append(content, true);
    std::unique_lock lock(m_Mutex);
    std::string appended;
    for (const Entry& entry : m_Entries)
        if (entry.Seq > last)
            appended += entry.Line + "\n";
    replacement.Append(appended, false);
    std::string error;
    if (!replacement.Commit(&error)) {
        engine::Log::Error(file.string() + ": cannot be rewritten: " + error);
        if (m_Fd < 0)
            m_Fd = engine::FileTarget::OpenForAppend(file);
        return;
    }
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = engine::FileTarget::OpenForAppend(file);
    m_FileLines = static_cast<int64_t>(m_Entries.size());
    lock.unlock();
    replacement.SyncDirectory();
}
