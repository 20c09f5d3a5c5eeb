#include "engine/net/HttpClient.h"
#include "engine/net/S3Client.h"
#include "services/CloudAnalyticsClient.h"
#include "services/ServicesSettings.h"
#include "store/LocalStore.h"
#include "store/StoreTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace store_tools;

namespace {

// The wake-ups a thread-less client asks for, kept for the test to run by hand.
struct Wakeups {
    std::mutex Mutex;
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> Asked;

    CloudAnalyticsClient::Scheduler Scheduler() {
        return [this](std::chrono::milliseconds delay, std::function<void()> task) {
            std::lock_guard lock(Mutex);
            Asked.emplace_back(delay, std::move(task));
        };
    }
    size_t Count() {
        std::lock_guard lock(Mutex);
        return Asked.size();
    }
    std::pair<std::chrono::milliseconds, std::function<void()>> Last() {
        std::lock_guard lock(Mutex);
        return Asked.back();
    }
};

// Until the client has nothing waiting, or long past any upload's time.
bool Drained(const CloudAnalyticsClient& client) {
    for (int i = 0; i < 400 && client.Waiting() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return client.Waiting() == 0;
}

ServicesSettings Settings(const std::string& prefix, const std::string& endpoint) {
    ServicesSettings settings;
    settings.S3 = LocalStore::Settings();
    settings.S3.Endpoint = endpoint;
    settings.S3.ConnectTimeoutSeconds = 2;
    settings.AnalyticsPrefix = prefix;
    settings.BatchEvents = 2;
    settings.UploadIntervalSeconds = 600;
    return settings;
}

} // namespace

// The page's way: no upload thread. A lone event asks to be woken at the end of the upload
// interval; the event that fills the batch sends it at once, and its completion ends the upload
// without asking for another wake-up.
TEST(ThreadlessUploadTest, AFullBatchLeavesAtOnceAndReachesTheBucketOnce) {
    const std::string prefix = "analytics/threadless-" + std::to_string(::getpid()) + "/";
    const auto dir = DataDir("threadless", nlohmann::json::object());
    const ServicesSettings settings = Settings(prefix, LocalStore::Get("S3_ENDPOINT"));
    auto http = std::make_shared<engine::HttpClient>();
    Wakeups wakeups;
    CloudAnalyticsClient client(settings, std::make_shared<const engine::S3Client>(settings.S3, http), dir,
                                wakeups.Scheduler());
    client.StartUploading();
    client.LogEvent("first");
    client.LogEvent("second");
    ASSERT_TRUE(Drained(client));
    const nlohmann::json events = Events(prefix);
    ASSERT_EQ(events.size(), 2u) << events.dump();
    EXPECT_EQ(events[0].at("event").at("name"), "first");
    EXPECT_EQ(events[1].at("event").at("name"), "second");
    ASSERT_EQ(wakeups.Count(), 1u);
    EXPECT_GT(wakeups.Last().first, std::chrono::seconds(500));
}

// A store out of reach: the batch waits, and the client asks to be woken for the retry instead of
// polling; that wake-up, come too early, asks again for the same moment.
TEST(ThreadlessUploadTest, AStoreOutOfReachIsRetriedAtTheWakeUpItAsksFor) {
    const std::string prefix = "analytics/threadless-down-" + std::to_string(::getpid()) + "/";
    const auto dir = DataDir("threadless-down", nlohmann::json::object());
    const ServicesSettings settings = Settings(
        prefix, "http://127.0.0.1:" + std::to_string(LocalStore::SparePort(LocalStore::ClientNothing)));
    auto http = std::make_shared<engine::HttpClient>();
    Wakeups wakeups;
    CloudAnalyticsClient client(settings, std::make_shared<const engine::S3Client>(settings.S3, http), dir,
                                wakeups.Scheduler());
    client.LogEvent("kept");
    client.LogEvent("also kept");
    client.StartUploading();
    for (int i = 0; i < 200 && wakeups.Count() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(wakeups.Count(), 1u);
    EXPECT_EQ(client.Waiting(), 2);
    const auto [delay, wake] = wakeups.Last();
    // The retry waits (backing off), it does not poll.
    EXPECT_GE(delay, std::chrono::seconds(1));
    wake();
    ASSERT_EQ(wakeups.Count(), 2u);
    EXPECT_LE(wakeups.Last().first, delay);
    EXPECT_EQ(client.Waiting(), 2);
}
