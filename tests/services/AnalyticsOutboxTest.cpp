#include "support/TestDirectory.h"

#include "engine/LogCapture.h"
#include "services/AnalyticsOutbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

class AnalyticsOutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = TestDirectory("outbox") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_Dir);
    }
    // A new outbox on the same files: what the next run of a killed program sees.
    std::unique_ptr<AnalyticsOutbox> Reopen(int capacity = 100) {
        auto outbox = std::make_unique<AnalyticsOutbox>();
        EXPECT_TRUE(outbox->Open(m_Dir, capacity));
        return outbox;
    }
    static void Append(AnalyticsOutbox& outbox, int from, int to) {
        for (int i = from; i <= to; ++i)
            outbox.Append("{\"name\":\"e" + std::to_string(i) + "\"}");
    }
    // The names of a batch's events, in order.
    static std::vector<std::string> Names(const AnalyticsOutbox::Batch& batch) {
        std::vector<std::string> names;
        std::istringstream lines(batch.Body);
        std::string line;
        while (std::getline(lines, line)) {
            const auto event = nlohmann::json::parse(line);
            std::string name = event.at("name");
            if (name == "events_dropped")
                name += " " + std::to_string(event.at("params").at("count").get<int>());
            names.push_back(name);
        }
        return names;
    }

    fs::path m_Dir;
    engine::LogCapture m_Log;
};

} // namespace

TEST_F(AnalyticsOutboxTest, ABatchKeepsItsNameAndBytesUntilAcknowledgedAndThenNeverReturns) {
    auto outbox = Reopen();
    Append(*outbox, 1, 3);
    const auto first = outbox->CurrentBatch(2, "analytics/", "2026-01-31");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Key, "analytics/dt=2026-01-31/" + outbox->InstallId() + "-1.jsonl");
    EXPECT_EQ(Names(*first), (std::vector<std::string>{"e1", "e2"}));
    EXPECT_EQ(outbox->Waiting(), 3);

    // Killed before the store answered: the next run retries the very same object.
    const std::string installId = outbox->InstallId();
    outbox.reset();
    auto restarted = Reopen();
    EXPECT_EQ(restarted->InstallId(), installId);
    EXPECT_EQ(restarted->Waiting(), 3);
    const auto retried = restarted->CurrentBatch(2, "analytics/", "2026-02-01");
    ASSERT_TRUE(retried);
    EXPECT_EQ(retried->Key, first->Key);
    EXPECT_EQ(retried->Body, first->Body);

    restarted->Acknowledge();
    EXPECT_EQ(restarted->Waiting(), 1);
    Append(*restarted, 4, 4);
    restarted.reset();
    auto later = Reopen();
    EXPECT_EQ(later->Waiting(), 2);
    const auto second = later->CurrentBatch(10, "analytics/", "2026-02-01");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Key, "analytics/dt=2026-02-01/" + installId + "-2.jsonl");
    EXPECT_EQ(Names(*second), (std::vector<std::string>{"e3", "e4"}));
    later->Acknowledge();
    EXPECT_FALSE(later->CurrentBatch(10, "analytics/", "2026-02-01"));
    later.reset();
    EXPECT_EQ(Reopen()->Waiting(), 0);
}

TEST_F(AnalyticsOutboxTest, AboveItsCapacityTheOldestGoAndTheNextBatchCountsThemOnce) {
    auto outbox = Reopen(3);
    Append(*outbox, 1, 5);
    EXPECT_EQ(outbox->Waiting(), 3);
    // A restart before the batch must not count the same drop again.
    outbox.reset();
    auto restarted = Reopen(3);
    EXPECT_EQ(restarted->Waiting(), 3);
    const auto batch = restarted->CurrentBatch(10, "a/", "2026-01-31");
    ASSERT_TRUE(batch);
    EXPECT_EQ(Names(*batch), (std::vector<std::string>{"events_dropped 2", "e3", "e4", "e5"}));
    restarted->Acknowledge();
    Append(*restarted, 6, 6);
    EXPECT_EQ(Names(*restarted->CurrentBatch(10, "a/", "2026-01-31")), (std::vector<std::string>{"e6"}));
}

TEST_F(AnalyticsOutboxTest, ALineCutShortByAKillIsSkippedAndTheRestKept) {
    {
        auto outbox = Reopen();
        Append(*outbox, 1, 2);
    }
    std::ofstream(m_Dir / "analytics-outbox.jsonl", std::ios::app) << "{\"seq\":3,\"name\":\"e";
    auto outbox = Reopen();
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning, "skipped 1 damaged line"), 1);
    Append(*outbox, 4, 4);
    outbox.reset();
    auto reopened = Reopen();
    EXPECT_EQ(reopened->Waiting(), 3);
    EXPECT_EQ(Names(*reopened->CurrentBatch(10, "a/", "d")), (std::vector<std::string>{"e1", "e2", "e4"}));
}

// A count beyond a double, or one that no integer holds, is damage too, not a number to convert.
TEST_F(AnalyticsOutboxTest, ADamagedStateFileIsReportedAndTheEventsStay) {
    const std::string counts = R"("NextSeq": 3, "KeptFromSeq": 1, "Dropped": 0, "Pending": null)";
    for (const std::string& state :
         {std::string("{\"InstallId\": 5"), R"({"InstallId": "a", "NextBatch": 1e400, )" + counts + "}",
          R"({"InstallId": "a", "NextBatch": 1e300, )" + counts + "}"}) {
        fs::remove_all(m_Dir);
        {
            auto outbox = Reopen();
            Append(*outbox, 1, 2);
        }
        std::ofstream(m_Dir / "analytics-state.json") << state;
        engine::LogCapture log(false);
        auto outbox = Reopen();
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "analytics-state.json: damaged"), 1) << state;
        EXPECT_EQ(outbox->Waiting(), 2);
        EXPECT_FALSE(outbox->InstallId().empty());
        EXPECT_EQ(outbox->CurrentBatch(10, "a/", "d")->Key.substr(0, 4), "a/dt") << state;
    }
}

// The upload thread rewrites the outbox file while the game goes on appending: at every moment
// the file on disk holds every event appended so far, so a kill at any moment loses none.
TEST_F(AnalyticsOutboxTest, AnEventAppendedWhileTheFileIsRewrittenIsOnDiskAtOnce) {
    auto outbox = Reopen(100000);
    std::atomic<bool> done = false;
    std::thread compactor([&] {
        for (int i = 0; i < 150; ++i)
            outbox->Compact();
        done = true;
    });
    int appended = 0, missing = 0;
    while (!done) {
        ++appended;
        Append(*outbox, appended, appended);
        std::ifstream file(m_Dir / "analytics-outbox.jsonl");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        missing += text.find("\"name\":\"e" + std::to_string(appended) + "\"}") == std::string::npos;
    }
    compactor.join();
    EXPECT_EQ(missing, 0) << "of " << appended << " events";
    outbox.reset();
    EXPECT_EQ(Reopen(100000)->Waiting(), appended);
}

// Two instances of the game on one data folder would share the install id and the batch numbers,
// each replacing the other's objects: the second keeps nothing, and says so.
TEST_F(AnalyticsOutboxTest, ASecondOutboxOnTheSameFolderKeepsNothingAndNamesNoBatch) {
    auto first = Reopen();
    auto second = std::make_unique<AnalyticsOutbox>();
    EXPECT_FALSE(second->Open(m_Dir, 100));
    EXPECT_FALSE(second->Usable());
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning, "in use by another instance of the game"), 1);
    Append(*first, 1, 2);
    Append(*second, 3, 4);
    EXPECT_EQ(second->Waiting(), 0);
    EXPECT_FALSE(second->CurrentBatch(10, "a/", "d"));
    const auto batch = first->CurrentBatch(10, "a/", "d");
    ASSERT_TRUE(batch);
    EXPECT_EQ(Names(*batch), (std::vector<std::string>{"e1", "e2"}));
    first->Acknowledge();
    Append(*first, 5, 5);

    // Once the first has ended, the folder is free again and nothing of the second is in it.
    second.reset();
    first.reset();
    auto later = Reopen();
    EXPECT_TRUE(later->Usable());
    const auto next = later->CurrentBatch(10, "a/", "d");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Key, "a/dt=d/" + later->InstallId() + "-2.jsonl");
    EXPECT_EQ(Names(*next), (std::vector<std::string>{"e5"}));
}

// The rewrite of the outbox file leaves out the events dropped above the capacity; their count
// must reach the next run, also after a normal exit.
TEST_F(AnalyticsOutboxTest, TheCountOfDroppedEventsOutlivesTheRewriteOfTheFile) {
    auto outbox = Reopen(3);
    Append(*outbox, 1, 15);
    outbox->Compact();
    outbox.reset();
    auto next = Reopen(3);
    EXPECT_EQ(next->Waiting(), 3);
    EXPECT_EQ(Names(*next->CurrentBatch(10, "a/", "d")),
              (std::vector<std::string>{"events_dropped 12", "e13", "e14", "e15"}));
}
