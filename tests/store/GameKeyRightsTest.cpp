/*
 * Checks who may do what in the store, first by HTTP status for a table of raw operations, then
 * through S3Client as the game uses it. SetUp puts three objects under a folder of the test's own,
 * and the tests read them back to show that refused writes changed nothing. Wait turns the
 * client's callback style into blocking calls, so the steps of a test run strictly in order.
 */
#include "store/LocalStore.h"
#include "store/StoreTools.h"

#include "engine/net/S3Client.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

using engine::S3Client;
using engine::S3Outcome;
using engine::S3Result;

namespace {

// Calls start with a callback that fulfils a promise, then blocks until the result arrives. The
// callback must run exactly once: a second call would throw from set_value, and if it is dropped
// without a call, get throws instead of returning a result. There is no timeout here, so the
// client has to report its own failures.
template <typename Start>
S3Result Wait(Start start) {
    // A std::promise can't be copied; sharing it lets the callback be copied and keeps the promise
    // alive until the callback is gone.
    auto promise = std::make_shared<std::promise<S3Result>>();
    auto future = promise->get_future();
    start([promise](S3Result result) { promise->set_value(std::move(result)); });
    return future.get();
}

// The configuration and another install's batch, put by the operator; each test has its own.
class GameKeyRightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Process id and test name together keep parallel runs and the tests of one run from
        // touching each other's objects.
        const std::string folder = "rights-" + std::to_string(::getpid()) + "-" + test + "/";
        m_Config = "config/" + folder + "remote.json";
        m_Batch = "analytics/" + folder + "dt=2026-12-25/0123456789abcdef-1.jsonl";
        m_Storage = "storage/" + folder + "file.bin";
        store_tools::Put(m_Config, kConfig);
        store_tools::Put(m_Batch, kBatch);
        store_tools::Put(m_Storage, "bytes");
    }
    static inline const std::string kConfig = R"({"ads_cooldown": 42})";
    static inline const std::string kBatch = "{\"name\": \"app_open\"}\n";
    std::string m_Config, m_Batch, m_Storage;
};

} // namespace

// A key taken out of the game can add analytics and read the configuration, and nothing else: it
// cannot change every player's configuration, read, list or delete anyone's events, or reach
// the operator's files.
TEST_F(GameKeyRightsTest, TheGamesKeyIsRefusedEverythingButAddingAnalytics) {
    struct Case {
        const char* Who;
        const char* Op;
        std::string Key;
        int Expected;
    };
    // Keeps the key up to the date part, "analytics/rights-<pid>-<test>/". A test name can't
    // contain "=", so the first "dt=" is the one SetUp wrote.
    const std::string folder = m_Batch.substr(0, m_Batch.find("dt="));
    // The rows expecting 200 matter as much as the refusals: without them, a store that turned
    // down all requests would pass.
    const Case cases[] = {
        {"game", "put", m_Config, 403},
        {"game", "delete", m_Config, 403},
        {"game", "put", m_Storage, 403},
        {"game", "get", m_Storage, 403},
        {"game", "get", m_Batch, 403},
        {"game", "head", m_Batch, 403},
        {"game", "delete", m_Batch, 403},
        {"game", "delete-many", m_Batch, 403},
        {"game", "copy-from", m_Batch, 403},
        {"game", "list", "", 403},
        {"game", "list", folder, 403},
        {"game", "put-acl", "", 403},
        {"game", "head", m_Config, 200},
        {"game", "put", folder + "dt=2026-12-25/fedcba9876543210-1.jsonl", 200},
        {"anyone", "get", m_Config, 200},
        {"anyone", "get", m_Batch, 403},
        {"anyone", "put", folder + "dt=2026-12-25/anyone-1.jsonl", 403},
        {"anyone", "list", "", 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Who) + " " + c.Op + " " + c.Key);
        // A non-fatal check, so one wrong right doesn't hide the rows after it; the trace above
        // names the failing row.
        EXPECT_EQ(store_tools::Try(c.Who, c.Op, c.Key), c.Expected);
    }
    // A 403 alone doesn't prove that a put or delete had no effect, so the contents are compared
    // with what SetUp stored.
    EXPECT_EQ(store_tools::Get(m_Config), kConfig);
    EXPECT_EQ(store_tools::Get(m_Batch), kBatch);
    EXPECT_EQ(store_tools::Get(m_Storage), "bytes");
}

// What the game itself does with its key, through its own client: it adds a batch, checks the store
// with a signed HEAD of the configuration and reads the configuration unsigned, conditionally.
TEST_F(GameKeyRightsTest, TheGamesOwnRequestsGetThroughWithItsKey) {
    const auto http = std::make_shared<engine::HttpClient>();
    const S3Client game(LocalStore::Settings(), http);
    // A key other than m_Batch, so this put adds a new object and overwrites nothing.
    const std::string batch =
        m_Batch.substr(0, m_Batch.find("dt=")) + "dt=2026-12-25/00112233aabbccdd-1.jsonl";
    S3Result put = Wait([&](auto done) { game.PutObject(batch, kBatch, "application/x-ndjson", done); });
    EXPECT_EQ(put.Outcome, S3Outcome::Ok) << put.Message;
    EXPECT_EQ(store_tools::Get(batch), kBatch);

    S3Result head = Wait([&](auto done) { game.HeadObject(m_Config, done); });
    EXPECT_EQ(head.Outcome, S3Outcome::Ok) << head.Message;
    // Nothing is stored under this key; the client must report that as NotFound, distinct from the
    // Denied of a bad key below.
    S3Result missing = Wait([&](auto done) { game.HeadObject(m_Config + ".none", done); });
    EXPECT_EQ(missing.Outcome, S3Outcome::NotFound) << missing.Message;
    engine::S3Settings wrong = LocalStore::Settings();
    // Only the secret differs from the game's settings, so the refusal comes from the signature
    // and not from an unknown access key.
    wrong.SecretKey = "not-the-secret";
    // This S3Client is a temporary, destroyed before Wait blocks on the future, so the request has
    // to finish without it.
    S3Result denied = Wait([&](auto done) { S3Client(wrong, http).HeadObject(m_Config, done); });
    EXPECT_EQ(denied.Outcome, S3Outcome::Denied) << denied.Message;

    // No keys at all: the configuration is public.
    engine::S3Settings anyone = LocalStore::Settings();
    anyone.AccessKey.clear();
    anyone.SecretKey.clear();
    const S3Client reader(anyone, http);
    S3Result get = Wait([&](auto done) { reader.GetPublicObject(m_Config, 1024, "", done); });
    // Fatal, because the steps below use this result's body and ETag.
    ASSERT_EQ(get.Outcome, S3Outcome::Ok) << get.Message;
    EXPECT_EQ(get.Body, kConfig);
    // With an empty ETag the next call would equal the first one and test no condition.
    EXPECT_FALSE(get.ETag.empty());
    // The object hasn't changed since the read above, so its own ETag must yield NotModified
    // instead of the body.
    S3Result same = Wait([&](auto done) { reader.GetPublicObject(m_Config, 1024, get.ETag, done); });
    EXPECT_EQ(same.Outcome, S3Outcome::NotModified) << same.Message;

    // The key's refusals, as the game's client reports them.
    S3Result config = Wait([&](auto done) { game.PutObject(m_Config, "{}", "application/json", done); });
    EXPECT_EQ(config.Outcome, S3Outcome::Denied) << config.Message;
    S3Result read = Wait([&](auto done) { game.GetObject(m_Batch, 1024, "", done); });
    EXPECT_EQ(read.Outcome, S3Outcome::Denied) << read.Message;
    S3Result bucket = Wait([&](auto done) { game.HeadBucket(done); });
    EXPECT_EQ(bucket.Outcome, S3Outcome::Denied) << bucket.Message;
    // The same keyless reader that fetched the configuration is refused here, so public reading
    // doesn't extend to the batch.
    S3Result other = Wait([&](auto done) { reader.GetPublicObject(m_Batch, 1024, "", done); });
    EXPECT_EQ(other.Outcome, S3Outcome::Denied) << other.Message;
    // The refused put of "{}" must have left the operator's configuration in place.
    EXPECT_EQ(store_tools::Get(m_Config), kConfig);
}
