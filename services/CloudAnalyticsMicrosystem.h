#pragma once

#include "engine/Component.h"
#include "services/CloudServiceStatus.h"
#include "services/IAnalyticsProvider.h"

#include <atomic>
#include <memory>

class CloudServices;

// The analytics provider that sends each report to the cloud analytics client. Its Initialize runs
// the cloud services' dependency check once; the outcome is published atomically, because it is
// written on the HTTP worker thread and read each frame on the main thread (by remote
// configuration and by the storage console). Reports are taken whenever a bucket is configured,
// whatever the check found: a session that is offline at launch keeps its events in the outbox,
// and they leave once the store answers, in this run or a later one.
class CloudAnalyticsMicrosystem : public engine::Behaviour<CloudAnalyticsMicrosystem>,
                                  public IAnalyticsProvider {
public:
    // True once the dependency check has succeeded.
    static bool ServiceIsReady() { return m_IsReady.load(std::memory_order_acquire); }
    // Pending until the check ends; then available or the failure.
    static CloudServiceStatus ServiceStatus() { return s_Status.load(std::memory_order_acquire); }
    // Back to "not checked" (a new run of the game in the same process, as tests do).
    static void ResetServiceState();

    void Initialize() override;
    void ReportAppStarted() override;
    void ReportLevelStarted(int levelNum) override;
    void ReportLevelEnded(int level, int points, int timeInSeconds, const std::string& levelId) override;
    void ReportCustomEvent(const std::string& eventName, const std::vector<std::string>* paramNames,
                           const std::vector<std::string>* paramValues) override;
    void ReportLevelRated(const std::string& playerName, const std::string& levelId, int evaluation,
                          int timeInSeconds) override;
    void Deinitialize() override {}
    // A bucket is configured and this instance of the game keeps the events.
    bool IsReady() const override;

private:
    static void DependencyCheckCompleted(CloudServiceStatus status);

    static inline std::atomic<bool> m_IsReady{false};
    static inline std::atomic<CloudServiceStatus> s_Status{CloudServiceStatus::Pending};
    static inline std::atomic<bool> s_CheckStarted{false};
    // The services' default app, taken (on the main thread) when the check succeeds; not owned, so
    // that the app always ends on the main thread.
    static inline std::weak_ptr<CloudServices> m_ServiceApp;
    static inline std::atomic<int> s_Generation{0};
};
