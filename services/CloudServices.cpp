#include "services/CloudServices.h"

#include "engine/Application.h"
#include "engine/EngineState.h"
#include "engine/platform/Concurrency.h"
#include "engine/platform/MainThreadTimer.h"

#include <mutex>

namespace {

// Where there are no threads (the page) the analytics keep none either: the main thread's timer
// wakes their uploads.
CloudAnalyticsClient::Scheduler UploadScheduler() {
    if (engine::Concurrency::HasThreads())
        return {};
    return &engine::MainThreadTimer::After;
}

std::mutex s_Mutex;
std::shared_ptr<CloudServices> s_Instance;
// A run's services end with its engine state.
[[maybe_unused]] const bool kResetRegistered = engine::EngineState::AddReset(&CloudServices::Shutdown);

} // namespace

CloudServices::CloudServices(const ServicesSettings& settings, const std::filesystem::path& dataDir)
    : m_Settings(settings), m_Http(std::make_shared<engine::HttpClient>()),
      m_Store(std::make_shared<const engine::S3Client>(settings.S3, m_Http)),
      m_Analytics(std::make_unique<CloudAnalyticsClient>(settings, m_Store, dataDir, UploadScheduler())),
      m_RemoteConfig(std::make_unique<RemoteConfigClient>(
          m_Store, settings.RemoteConfigKey, dataDir.empty() ? dataDir : dataDir / kStoredRemoteValuesFile)) {
    // A hidden page may be ended without warning: what waits leaves then (without blocking there).
    if (!engine::Concurrency::HasThreads())
        m_SaveListener = engine::Application::AddSaveListener(&CloudServices::FlushAnalytics);
}

CloudServices::~CloudServices() {
    if (m_SaveListener)
        engine::Application::RemoveSaveListener(m_SaveListener);
    // A hanging request must not hold the exit: cancel it before the upload thread is joined.
    m_Http->Shutdown();
    m_Analytics.reset();
}

void CloudServices::Configure(const ServicesSettings& settings, const std::filesystem::path& dataDir) {
    Shutdown();
    auto services = std::make_shared<CloudServices>(settings, dataDir);
    std::lock_guard lock(s_Mutex);
    s_Instance = std::move(services);
}

void CloudServices::Shutdown() {
    std::shared_ptr<CloudServices> old;
    {
        std::lock_guard lock(s_Mutex);
        old = std::move(s_Instance);
    }
    // The last reference may be a completion in flight; it lets go once its request is cancelled.
    old.reset();
}

void CloudServices::FlushAnalytics() {
    std::shared_ptr<CloudServices> services = Instance();
    if (!services)
        return;
    const auto limit =
        std::chrono::milliseconds(static_cast<int>(services->m_Settings.ExitFlushSeconds * 1000));
    services->m_Analytics->Flush(limit);
}

std::shared_ptr<CloudServices> CloudServices::Instance() {
    std::lock_guard lock(s_Mutex);
    return s_Instance;
}

void CloudServices::CheckDependencies(std::function<void(CloudServiceStatus)> done) const {
    // The game's key may not list the bucket, so the check is not a HEAD of it: a signed HEAD of the
    // public configuration object proves the store answers and takes the key's signature. A
    // configuration not put yet (404) still says so.
    m_Store->HeadObject(m_Settings.RemoteConfigKey, [done = std::move(done)](engine::S3Result result) {
        done(result.Outcome == engine::S3Outcome::NotFound ? CloudServiceStatus::Available
                                                           : CloudServiceStatusOf(result.Outcome));
    });
}
