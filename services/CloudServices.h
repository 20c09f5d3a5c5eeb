#pragma once

#include "engine/net/HttpClient.h"
#include "engine/net/S3Client.h"
#include "services/CloudAnalyticsClient.h"
#include "services/CloudServiceStatus.h"
#include "services/RemoteConfigClient.h"
#include "services/ServicesSettings.h"

#include <filesystem>
#include <functional>
#include <memory>

// The cloud services' default app: one S3-compatible bucket behind the dependency check, the
// analytics client, remote configuration and the storage console. Made once at program start from
// the services settings; every request runs on its HTTP client (a worker thread on the desktop, the
// browser's fetch in the page).
class CloudServices {
public:
    // The file in the data dir that keeps the last fetched remote values.
    static constexpr const char* kStoredRemoteValuesFile = "remote-config.json";

    // Replaces the default app (the old one is shut down).
    static void Configure(const ServicesSettings& settings, const std::filesystem::path& dataDir);
    // Stores what analytics still hold, waiting up to ExitFlushSeconds (at exit).
    static void FlushAnalytics();
    // Cancels what is in flight and drops the default app.
    static void Shutdown();
    // The default app; none before Configure and after Shutdown.
    static std::shared_ptr<CloudServices> Instance();

    const ServicesSettings& Settings() const { return m_Settings; }
    // The bucket, for objects by name (the storage console keeps its own under StoragePrefix).
    const engine::S3Client& Storage() const { return *m_Store; }
    std::shared_ptr<const engine::S3Client> StoreClient() const { return m_Store; }
    CloudAnalyticsClient& Analytics() { return *m_Analytics; }
    // Main thread only.
    RemoteConfigClient& RemoteConfig() { return *m_RemoteConfig; }

    // A signed HEAD of the remote configuration's object; the status arrives where the HTTP client
    // completes (its worker thread, or the page's main thread outside the frame).
    void CheckDependencies(std::function<void(CloudServiceStatus)> done) const;

    CloudServices(const ServicesSettings& settings, const std::filesystem::path& dataDir);
    ~CloudServices();

private:
    ServicesSettings m_Settings;
    std::shared_ptr<engine::HttpClient> m_Http;
    std::shared_ptr<const engine::S3Client> m_Store;
    std::unique_ptr<CloudAnalyticsClient> m_Analytics;
    std::unique_ptr<RemoteConfigClient> m_RemoteConfig;
    int m_SaveListener = 0;
};
