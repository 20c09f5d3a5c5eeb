#include "support/EngineTest.h"
#include "support/TestDirectory.h"

#include "engine/LogCapture.h"
#include "engine/SceneObject.h"
#include "services/AnalyticsOutbox.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"

namespace {

// The engine's reset ends the cloud services and the check's state around each test.
class CloudAnalyticsMicrosystemTest : public EngineTest {
protected:
    engine::LogCapture m_Log;
};

} // namespace

// The provider takes reports whenever a bucket is configured, before and whatever the dependency
// check finds, so that an offline session keeps its events; not without a bucket, and not when
// another instance of the game holds the data folder.
TEST_F(CloudAnalyticsMicrosystemTest, ReportsReachTheOutboxWheneverABucketIsConfigured) {
    struct Case {
        const char* Name;
        bool Configured;
        bool FolderHeldElsewhere;
        bool Ready;
    };
    const Case cases[] = {
        {"configured, the check not done", true, false, true},
        {"no bucket", false, false, false},
        {"the folder held by another instance", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto dir = TestDirectory("cloud-provider") / c.Name;
        std::filesystem::remove_all(dir);
        AnalyticsOutbox other;
        if (c.FolderHeldElsewhere)
            other.Open(dir, 100);
        ServicesSettings settings;
        if (c.Configured) {
            // Never asked: the check is not started here.
            settings.S3.Endpoint = "http://127.0.0.1:9";
            settings.S3.Bucket = "game";
            settings.S3.AccessKey = "key";
            settings.S3.SecretKey = "secret";
        }
        CloudServices::Configure(settings, dir);
        auto* provider = engine::SceneObject::Create("Analytics")->AddComponent<CloudAnalyticsMicrosystem>();
        EXPECT_EQ(provider->IsReady(), c.Ready);
        if (c.Ready) {
            provider->ReportLevelStarted(3);
            EXPECT_EQ(CloudServices::Instance()->Analytics().Waiting(), 1);
        }
        EXPECT_FALSE(CloudAnalyticsMicrosystem::ServiceIsReady()) << "the check's outcome is its own";
        CloudServices::Shutdown();
    }
}
