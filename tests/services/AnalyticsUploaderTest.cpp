#include "support/TestDirectory.h"

#include "engine/LogCapture.h"
#include "services/AnalyticsOutbox.h"
#include "services/AnalyticsUploader.h"
#include "services/ServicesSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/resource.h>

namespace fs = std::filesystem;
using engine::S3Outcome;
using Clock = AnalyticsUploader::Clock;

namespace {

// A bucket in memory that answers as it is told, and counts the uploads it was sent.
struct FakeStore {
    S3Outcome Answer = S3Outcome::Ok;
    int Puts = 0;
    std::map<std::string, std::string> Objects;
    // Objects stored again with other bytes: events of the first upload lost.
    int Overwritten = 0;

    engine::S3Result Put(const std::string& key, const std::string& body) {
        ++Puts;
        engine::S3Result result;
        result.Outcome = Answer;
        if (Answer != S3Outcome::Ok)
            return result;
        auto [object, added] = Objects.emplace(key, body);
        if (!added && object->second != body) {
            ++Overwritten;
            object->second = body;
        }
        return result;
    }
    // The names of the stored events; "events_dropped" with its count.
    std::multiset<std::string> Events() const {
        std::multiset<std::string> names;
        for (const auto& [key, body] : Objects) {
            std::istringstream lines(body);
            std::string line;
            while (std::getline(lines, line))
                names.insert(nlohmann::json::parse(line).at("name").get<std::string>());
        }
        return names;
    }
};

// Every write that would make a file longer fails, as on a full disk, until it goes out of scope.
class FullDisk {
public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &m_Old);
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_Old;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }

private:
    rlimit m_Old{};
    void (*m_OldHandler)(int) = nullptr;
};

// One run of the game's uploads on fake time: an outbox in the test's folder, the fake store, and
// a clock that moves only when the test says so.
class Session {
public:
    Session(const fs::path& dir, const ServicesSettings& settings, FakeStore& store, Clock::time_point& now)
        : m_Now(now) {
        m_Outbox.Open(dir, settings.OutboxCapacity);
        m_Uploader = std::make_unique<AnalyticsUploader>(
            settings, m_Outbox,
            [&store](const std::string& key, const std::string& body) { return store.Put(key, body); },
            [] { return 0.5; }, [&now] { return now; });
    }
    void Log(const std::string& name) { m_Outbox.Append("{\"name\":\"" + name + "\"}"); }
    // Moves the clock on in steps of 10 ms, logging one event every eventEvery steps (none for 0)
    // and uploading whatever is due after each step, as the upload thread would.
    void Run(std::chrono::milliseconds span, int eventEvery = 0) {
        for (auto passed = std::chrono::milliseconds(0); passed < span; passed += kStep) {
            m_Now += kStep;
            if (eventEvery > 0 && ++m_Steps % eventEvery == 0)
                Log("e" + std::to_string(++m_Logged));
            // Bounded, so that a client that never stops trying ends the test instead of hanging it.
            for (int tries = 0; tries < 100 && m_Uploader->Due(false); ++tries)
                m_Uploader->UploadOne();
        }
    }
    int Logged() const { return m_Logged; }
    AnalyticsOutbox& Outbox() { return m_Outbox; }

private:
    static constexpr std::chrono::milliseconds kStep{10};
    Clock::time_point& m_Now;
    AnalyticsOutbox m_Outbox;
    std::unique_ptr<AnalyticsUploader> m_Uploader;
    int m_Steps = 0;
    int m_Logged = 0;
};

class AnalyticsUploaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = TestDirectory("uploader") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_Dir);
        m_Settings.UploadIntervalSeconds = 1;
        m_Settings.BatchEvents = 2;
    }
    // The names e1 … en.
    static std::multiset<std::string> Names(int from, int to) {
        std::multiset<std::string> names;
        for (int i = from; i <= to; ++i)
            names.insert("e" + std::to_string(i));
        return names;
    }

    fs::path m_Dir;
    ServicesSettings m_Settings;
    FakeStore m_Store;
    Clock::time_point m_Now{};
    engine::LogCapture m_Log;
};

} // namespace

// A store that refuses, fails or drops the connection is tried again later and later, not once a
// full batch waits; once it is back, every event arrives once.
TEST_F(AnalyticsUploaderTest, AFailingStoreIsTriedLessAndLessOftenAndGetsEveryEventOnceWhenBack) {
    const std::pair<S3Outcome, const char*> cases[] = {{S3Outcome::Denied, "denied"},
                                                       {S3Outcome::ServerError, "server error"},
                                                       {S3Outcome::Unreachable, "unreachable"}};
    for (auto [answer, name] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(m_Dir);
        m_Store = FakeStore{};
        m_Log.Clear();
        m_Store.Answer = answer;
        Session session(m_Dir, m_Settings, m_Store, m_Now);
        // A minute of play at two events a second, against a store that fails throughout.
        session.Run(std::chrono::seconds(60), 50);
        // Waits of 1-2, 2-4, 4-8, 8-16, 16-32, 32-64 s after the first try.
        EXPECT_GE(m_Store.Puts, 4);
        EXPECT_LE(m_Store.Puts, 8);
        EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning, "Analytics upload failed"), 1)
            << "a store that stays down is reported once";

        m_Store.Answer = S3Outcome::Ok;
        session.Run(std::chrono::seconds(300));
        EXPECT_EQ(session.Outbox().Waiting(), 0);
        EXPECT_EQ(m_Store.Events(), Names(1, session.Logged()));
        EXPECT_EQ(m_Store.Overwritten, 0);
    }
}

// While the state file cannot be written, no batch leaves: its number would not be on the disk,
// and the next run would give another batch the same name, replacing the one stored.
TEST_F(AnalyticsUploaderTest, AFullDiskStopsTheUploadsAndNoLaterRunReusesABatchName) {
    {
        Session full(m_Dir, m_Settings, m_Store, m_Now);
        full.Log("x0");
        full.Run(std::chrono::seconds(5));
        const int before = m_Store.Puts;
        FullDisk disk;
        for (const char* name : {"x1", "x2", "x3", "x4", "x5"})
            full.Log(name);
        full.Run(std::chrono::seconds(30));
        EXPECT_EQ(m_Store.Puts, before) << "an upload while the state file cannot be written";
        EXPECT_EQ(full.Outbox().Waiting(), 5);
    }
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, "analytics-state.json: cannot be written"), 1);
    // The next run, with room on the disk again.
    Session next(m_Dir, m_Settings, m_Store, m_Now);
    for (const char* name : {"y1", "y2", "y3", "y4", "y5"})
        next.Log(name);
    next.Run(std::chrono::seconds(30));
    EXPECT_EQ(next.Outbox().Waiting(), 0);
    EXPECT_EQ(m_Store.Overwritten, 0);
    EXPECT_EQ(m_Store.Events(), (std::multiset<std::string>{"x0", "y1", "y2", "y3", "y4", "y5"}))
        << "the full disk's events were never on it; every stored one stays";
}

// The disk fills up and frees again within a run: the uploads wait, then go on where they were.
TEST_F(AnalyticsUploaderTest, UploadsGoOnOnceTheStateFileCanBeWrittenAgain) {
    Session session(m_Dir, m_Settings, m_Store, m_Now);
    {
        FullDisk disk;
        for (const char* name : {"e1", "e2", "e3"})
            session.Log(name);
        session.Run(std::chrono::seconds(10));
        EXPECT_EQ(m_Store.Puts, 0);
    }
    session.Run(std::chrono::seconds(300));
    EXPECT_EQ(session.Outbox().Waiting(), 0);
    EXPECT_EQ(m_Store.Events(), Names(1, 3));
}
