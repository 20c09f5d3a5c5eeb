/*
 * Runs the remote configuration manager inside the test process against the local store and
 * misbehaving servers, checking when it fetches, which values it hands out and how long it holds
 * up the launch. A test puts a JSON object under the fixture's key, configures the services, makes
 * the manager and drives it with engine frames. Two clocks are at work: engine time moves with the
 * frames, while requests are answered in real time. The tests therefore alternate long simulated
 * spans with frames of no time, in which a request can end without moving the fetch schedule.
 */
#include "store/LocalStore.h"
#include "store/MisbehavingServer.h"
#include "store/StoreTools.h"
#include "support/EngineTest.h"

#include "engine/LogCapture.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "services/AnalyticsManager.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"
#include "services/DebugAnalyticsMicrosystem.h"
#include "services/RemoteConfigCache.h"
#include "services/RemoteConfigManager.h"
#include "shell/LoadingSceneController.h"

#include <chrono>
#include <thread>

using engine::SceneObject;

namespace {

class RemoteConfigStoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed seed makes the engine's random numbers repeat from run to run.
        engine::Random::Seed(26);
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Process id and test name keep the objects of parallel runs and of other tests apart in
        // the shared bucket.
        m_Key = "config/remote-" + std::to_string(::getpid()) + "-" + test + "/config.json";
        m_Dir = std::filesystem::path(::testing::TempDir()) / ("remote-store-" + std::to_string(::getpid()));
        // The directory name holds the process id but not the test name, so tests of one process
        // share it. Without emptying it, values stored by one test would be the starting values of
        // the next.
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
    }
    // The services over the endpoint (the local store unless given), as the late-loader scene
    // makes them.
    void Begin(const std::string& endpoint = LocalStore::Get("S3_ENDPOINT")) {
        Configure(endpoint);
        MakeManager();
    }
    // The same inside the loading sequence: the manager wakes in the late-loader scene.
    void BeginWithLoader(const std::string& endpoint) {
        Configure(endpoint);
        auto loaderSettings = std::make_shared<LoaderSettings>();
        // The scene builder holds its own reference to the settings, because it runs after this
        // function's local variable may be gone.
        engine::SceneManager::Register(0, "Loader", [loaderSettings](engine::Scene&) {
            SceneObject::Create("Loading")->AddComponent<LoadingSceneController>()->Settings = loaderSettings;
        });
        // m_Manager stays null until this scene is built, so a test that waits for the manager
        // must check the pointer first.
        engine::SceneManager::Register(1, "LateLoader", [this](engine::Scene&) { MakeManager(); });
        engine::SceneManager::Register(2, "Main", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow(0);
    }
    static int ActiveScene() { return engine::SceneManager::ActiveScene()->BuildIndex(); }
    std::filesystem::path StoredValues() const { return m_Dir / CloudServices::kStoredRemoteValuesFile; }
    // Frames of no time until the condition holds, for up to five seconds of real time.
    template <typename Condition>
    static bool Until(Condition condition) {
        // The limit is in real time, since frames of no time would never bring an engine clock to
        // it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Frames(1, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Frames of no time until the value is the expected one, for up to two seconds of real time.
    bool Becomes(int expected) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            Frames(1, 0);
            if (m_Manager->AdsCooldown() == expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // A fetch started now would have ended within this time.
    void Settle() {
        // 40 rounds of at least 5 ms give a request 200 ms or more. Tests call this before
        // checking that something did not happen, where there is no condition to wait for.
        for (int i = 0; i < 40; ++i) {
            Frames(1, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void Configure(const std::string& endpoint) {
        ServicesSettings settings;
        settings.S3 = LocalStore::Settings();
        // Just the endpoint is replaced; bucket and credentials remain those of the local store,
        // so a server that passes requests on to it can have them accepted.
        settings.S3.Endpoint = endpoint;
        settings.RemoteConfigKey = m_Key;
        CloudServices::Configure(settings, m_Dir);
    }
    // withLog: a logging provider beside the cloud one, so that the test reads the reports.
    void MakeManager(bool withLog = false) {
        SceneObject* analytics = SceneObject::Create("AnalyticsManager");
        analytics->AddComponent<AnalyticsManager>();
        analytics->AddComponent<CloudAnalyticsMicrosystem>();
        if (withLog)
            analytics->AddComponent<DebugAnalyticsMicrosystem>();
        m_Manager = SceneObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
        // The launch budget is measured in engine time, so a test can spend its 3 s with frames of
        // 0.1 s instead of really waiting.
        m_Manager->LaunchClock = [] { return engine::Time::TimeSinceStartup(); };
    }

    std::string m_Key;
    std::filesystem::path m_Dir;
    // Set by MakeManager and not owned here. After ResetEngine the old pointer must not be used
    // until Begin has set a new one.
    RemoteConfigManager* m_Manager = nullptr;
    engine::LogCapture m_Log;
};

} // namespace

TEST_F(RemoteConfigStoreTest, FetchesAtStartThenEveryTenMinutesOfScaledTimeKeepingValuesOnABadBody) {
    store_tools::Put(m_Key, R"({"ads_cooldown": 42})");
    Begin();
    // 27 is the default in force while nothing has been fetched or stored.
    EXPECT_EQ(m_Manager->AdsCooldown(), 27);
    ASSERT_TRUE(Becomes(42));
    EXPECT_TRUE(m_Manager->IsInitialized());

    store_tools::Put(m_Key, R"({"ads_cooldown": 43})");
    // 599 frames of 1 s stop just short of the 600 s wait; the two frames further down take it to
    // 601.
    Frames(599, 1);
    Settle();
    EXPECT_EQ(m_Manager->AdsCooldown(), 42) << "fetched before ten minutes were up";
    Frames(2, 1);
    EXPECT_TRUE(Becomes(43));

    store_tools::Put(m_Key, R"({"ads_cooldown": 44})");
    engine::Time::SetTimeScale(0);
    // At time scale 0 these 1000 frames add nothing to scaled time, so the full wait is still
    // ahead when the scale returns to 1.
    Frames(1000, 1);
    Settle();
    EXPECT_EQ(m_Manager->AdsCooldown(), 43) << "the wait ran at time scale 0";
    engine::Time::SetTimeScale(1);
    Frames(601, 1);
    EXPECT_TRUE(Becomes(44));

    // After a failure the next fetch comes 10 to 20 minutes later.
    const std::pair<const char*, int> bad[] = {{R"({"ads_cooldown": [1]})", 601}, {"not json", 1201}};
    // The first bad body follows a success, so its fetch is due after 600 s. The second follows a
    // failure, whose wait may be as long as 1200 s, hence 1201.
    for (auto [body, seconds] : bad) {
        SCOPED_TRACE(body);
        store_tools::Put(m_Key, body);
        // Cleared for each body, so that the count of one warning below covers this fetch alone.
        m_Log.Clear();
        Frames(seconds, 1);
        Settle();
        EXPECT_EQ(m_Manager->AdsCooldown(), 44);
        EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning, "Remote configuration: the fetch failed"), 1);
    }
}

TEST_F(RemoteConfigStoreTest, TheValuesInForceAreReportedToAnalyticsAfterTheFirstFetchAndOnEachChange) {
    const std::string reported = "Analytics: ReportCustomEvent(remote_config:1 parameters)";
    store_tools::Put(m_Key, R"({"ads_cooldown": 42})");
    Configure(LocalStore::Get("S3_ENDPOINT"));
    MakeManager(true);
    ASSERT_TRUE(Becomes(42));
    Settle();
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, reported), 1);

    // Long enough for another fetch, which finds the same object and must not lead to a second
    // report.
    Frames(601, 1);
    Settle();
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, reported), 1) << "an unchanged configuration is told once";

    store_tools::Put(m_Key, R"({"ads_cooldown": 43})");
    Frames(601, 1);
    ASSERT_TRUE(Becomes(43));
    Settle();
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, reported), 2);
}

TEST_F(RemoteConfigStoreTest, AStoreThatNeverAnswersHoldsTheLoaderForTheLaunchBudgetOnlyOnTheStoredValues) {
    // Plays the part of an earlier run: the values lie in the file and under the key that the
    // manager will look at when it wakes.
    RemoteConfigCache::Write(StoredValues(), m_Key, {{{"ads_cooldown", int64_t{41}}}, "earlier"});
    MisbehavingServer store(0, MisbehavingServer::Mode::Hang);
    BeginWithLoader(store.Endpoint());
    ASSERT_TRUE(Until([] { return ActiveScene() == 1; }));
    const double lateLoaderStart = engine::Time::TimeSinceStartup();
    ASSERT_NE(m_Manager, nullptr);
    EXPECT_EQ(m_Manager->AdsCooldown(), 41) << "the values of the last fetch, before any answer";

    // 28 frames of 0.1 s make 2.8 s, still inside the budget.
    Frames(28, 0.1f);
    EXPECT_EQ(ActiveScene(), 1) << "held within the launch budget of 3 s";
    int frames = 0;
    // The cap of 100 frames ends the loop even if the main scene never comes; the assertion after
    // it then fails.
    while (ActiveScene() != 2 && frames++ < 100)
        Frames(1, 0.1f);
    ASSERT_EQ(ActiveScene(), 2);
    // 0.35 s over the budget leaves room for three more frames of 0.1 s in which the scene can
    // change.
    EXPECT_LE(engine::Time::TimeSinceStartup() - lateLoaderStart, 3.35)
        << "the main scene came at the budget";
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning, "no answer within the launch budget of 3 s"), 1);
    // The check is still unanswered: giving up the wait at the budget does not settle its status.
    EXPECT_EQ(CloudAnalyticsMicrosystem::ServiceStatus(), CloudServiceStatus::Pending);
    EXPECT_EQ(m_Manager->AdsCooldown(), 41);
}

TEST_F(RemoteConfigStoreTest, AFetchThatEndsAfterTheBudgetPutsItsValuesInForceFromTheNextReadAndStoresThem) {
    store_tools::Put(m_Key, R"({"ads_cooldown": 42})");
    // The check gets through; the fetch is held until released.
    MisbehavingServer store(0, MisbehavingServer::Mode::Hold, 1, std::stoi(LocalStore::Get("S3_PORT")));
    BeginWithLoader(store.Endpoint());
    ASSERT_TRUE(Until([this] { return m_Manager && m_Manager->IsFetching(); }));
    // 40 frames of 0.1 s make 4 s, past the budget of 3 s, while the fetch is still held.
    Frames(40, 0.1f);
    ASSERT_EQ(ActiveScene(), 2) << "the launch budget is spent";
    EXPECT_EQ(m_Manager->AdsCooldown(), 27);
    // Nothing is written to the file before a fetch has brought values.
    EXPECT_FALSE(RemoteConfigCache::Read(StoredValues(), m_Key));

    store.Release();
    ASSERT_TRUE(Until([this] { return !m_Manager->IsFetching(); }));
    EXPECT_EQ(m_Manager->AdsCooldown(), 42);
    auto stored = RemoteConfigCache::Read(StoredValues(), m_Key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Values,
              (std::map<std::string, RemoteConfigClient::Value>{{"ads_cooldown", int64_t{42}}}));

    // The next run starts on them before its client is set up, and an unchanged object keeps them.
    ResetEngine();
    // Key and directory are unchanged, as SetUp does not run again. The value is read before any
    // frame has run, so it can come from the file alone.
    Begin();
    EXPECT_EQ(m_Manager->AdsCooldown(), 42);
    ASSERT_TRUE(Until([this] { return m_Manager->IsInitialized() && !m_Manager->IsFetching(); }));
    EXPECT_EQ(m_Manager->AdsCooldown(), 42);
}

TEST_F(RemoteConfigStoreTest, FetchesFromAFailingStoreBackOffExponentiallyAndASuccessBringsBackTenMinutes) {
    store_tools::Put(m_Key, R"({"ads_cooldown": 42})");
    // The check gets through; every fetch is answered 500 until the store is released.
    MisbehavingServer store(0, MisbehavingServer::Mode::Answer500, 1, std::stoi(LocalStore::Get("S3_PORT")));
    Begin(store.Endpoint());
    ASSERT_TRUE(Until([this] { return m_Manager->IsFetching(); }));
    std::vector<double> starts{engine::Time::ScaledTime()};
    // Runs 10 s frames for the span, noting when each fetch starts and letting it end in no time.
    auto run = [&](double seconds) {
        // Fetches end in frames of no time, so real delays do not lengthen the gaps in scaled
        // time. A start is noticed at the end of a 10 s frame, which makes it up to 10 s late.
        const double end = engine::Time::ScaledTime() + seconds;
        while (engine::Time::ScaledTime() < end) {
            if (m_Manager->IsFetching()) {
                ASSERT_TRUE(Until([this] { return !m_Manager->IsFetching(); }));
            }
            Frames(1, 10);
            if (m_Manager->IsFetching())
                starts.push_back(engine::Time::ScaledTime());
        }
    };
    run(6 * 3600);
    // Every ten minutes that would be 36 more fetches.
    EXPECT_GE(starts.size(), 7u);
    // With the shortest gaps, 600 + 1200 + 11 * 1800 = 21600 s, which gives 14 starts with the
    // first one. With the longest, 1200 + 2400 + 5 * 3600 = 21600 s gives 8, and the 10 s frames
    // can push the last of them out of the span, leaving 7.
    EXPECT_LE(starts.size(), 15u);
    for (size_t i = 1; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        const double gap = starts[i] - starts[i - 1];
        // The range doubles from 600-1200 s to 1200-2400 s and then stays at 1800-3600 s, where
        // the upper end is capped at an hour.
        const double low = i == 1 ? 600 : i == 2 ? 1200 : 1800;
        const double high = i == 1 ? 1200 : i == 2 ? 2400 : 3600;
        EXPECT_GE(gap, low);
        EXPECT_LE(gap, high + 10);
    }
    EXPECT_EQ(store.FailedGets(), static_cast<int>(starts.size()));

    store.Release();
    const size_t failed = starts.size();
    // The longest wait after a failure, one normal wait and two frames to spare: enough for two
    // fetches to start.
    run(3600 + 600 + 20);
    ASSERT_GE(starts.size(), failed + 2);
    EXPECT_EQ(m_Manager->AdsCooldown(), 42);
    // starts[failed] is the first fetch that succeeds, so the gap after it shows the normal
    // interval again.
    EXPECT_NEAR(starts[failed + 1] - starts[failed], 600, 10) << "back to ten minutes after a success";
}
