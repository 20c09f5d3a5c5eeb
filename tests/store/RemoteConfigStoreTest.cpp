#include "store/LocalStore.h"
#include "store/StoreTools.h"
#include "support/EngineTest.h"

#include "engine/LogCapture.h"
#include "engine/SceneObject.h"
#include "services/AnalyticsManager.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"
#include "services/RemoteConfigManager.h"

#include <chrono>
#include <thread>

using engine::SceneObject;

namespace {

class RemoteConfigStoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CloudAnalyticsMicrosystem::ResetServiceState();
        m_Key = "remote-" + std::to_string(::getpid()) + "/config.json";
        ServicesSettings settings;
        settings.S3 = LocalStore::Settings();
        settings.RemoteConfigKey = m_Key;
        CloudServices::Configure(settings, TestDirectory());
        SceneObject* analytics = SceneObject::Create("AnalyticsManager");
        analytics->AddComponent<AnalyticsManager>();
        analytics->AddComponent<CloudAnalyticsMicrosystem>();
        m_Manager = SceneObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    }
    void TearDown() override {
        CloudServices::Shutdown();
        CloudAnalyticsMicrosystem::ResetServiceState();
        EngineTest::TearDown();
    }
    static std::filesystem::path TestDirectory() {
        auto dir =
            std::filesystem::path(::testing::TempDir()) / ("remote-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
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
        for (int i = 0; i < 40; ++i) {
            Frames(1, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string m_Key;
    RemoteConfigManager* m_Manager = nullptr;
    engine::LogCapture m_Log;
};

} // namespace

TEST_F(RemoteConfigStoreTest, FetchesAtStartThenEveryTenMinutesOfScaledTimeKeepingValuesOnABadBody) {
    store_tools::Put(m_Key, R"({"ads_cooldown": 42})");
    EXPECT_EQ(m_Manager->AdsCooldown(), 27);
    ASSERT_TRUE(Becomes(42));
    EXPECT_TRUE(m_Manager->IsInitialized());

    store_tools::Put(m_Key, R"({"ads_cooldown": 43})");
    Frames(599, 1);
    Settle();
    EXPECT_EQ(m_Manager->AdsCooldown(), 42) << "fetched before ten minutes were up";
    Frames(2, 1);
    EXPECT_TRUE(Becomes(43));

    store_tools::Put(m_Key, R"({"ads_cooldown": 44})");
    engine::Time::SetTimeScale(0);
    Frames(1000, 1);
    Settle();
    EXPECT_EQ(m_Manager->AdsCooldown(), 43) << "the wait ran at time scale 0";
    engine::Time::SetTimeScale(1);
    Frames(601, 1);
    EXPECT_TRUE(Becomes(44));

    for (const char* bad : {R"({"ads_cooldown": [1]})", "not json"}) {
        SCOPED_TRACE(bad);
        store_tools::Put(m_Key, bad);
        m_Log.Clear();
        Frames(601, 1);
        Settle();
        EXPECT_EQ(m_Manager->AdsCooldown(), 44);
        EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning, "Remote configuration: the fetch failed"), 1);
    }
}
