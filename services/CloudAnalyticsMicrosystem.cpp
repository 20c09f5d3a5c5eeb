/*
 * Translates the game's reports into analytics events and starts the uploads once per run. Each
 * report looks up the current services instance and is dropped when there is none; it does not
 * wait for the dependency check, so events logged meanwhile gather in the outbox. Initialize
 * starts that check, whose outcome is published on the thread that delivers it, and a task on the
 * main thread then starts uploading. A generation number ties both callbacks to their run, so that
 * late ones from before a reset do nothing.
 */
#include "services/CloudAnalyticsMicrosystem.h"

#include "engine/EngineState.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "services/CloudServices.h"

namespace {

// Exists for its initializer, which registers the reset during static initialization; the value
// itself is not read.
[[maybe_unused]] const bool kResetRegistered =
    engine::EngineState::AddReset(&CloudAnalyticsMicrosystem::ResetServiceState);

CloudAnalyticsClient* Client() {
    std::shared_ptr<CloudServices> services = CloudServices::Instance();
    return services ? &services->Analytics() : nullptr;
}

} // namespace

void CloudAnalyticsMicrosystem::ResetServiceState() {
    // Callbacks of an earlier check compare against this number: one started at generation 3 finds
    // 4 here and leaves the new run's state alone.
    ++s_Generation;
    m_ServiceApp.reset();
    // Lets Initialize run its check again.
    s_CheckStarted = false;
    s_Status = CloudServiceStatus::Pending;
    m_IsReady = false;
}

void CloudAnalyticsMicrosystem::Initialize() {
    // Test and set are one step, so of two simultaneous callers only one starts the check. The
    // flag stays set after any outcome, also when there are no services, until ResetServiceState
    // clears it.
    if (s_CheckStarted.exchange(true))
        return;
    std::shared_ptr<CloudServices> services = CloudServices::Instance();
    if (!services) {
        DependencyCheckCompleted(CloudServiceStatus::NotConfigured);
        return;
    }
    // Copied into both callbacks, to be compared with the generation current when they run.
    const int generation = s_Generation;
    // Runs on the HTTP worker thread: it publishes the outcome and hands the rest to the main thread.
    services->CheckDependencies([generation](CloudServiceStatus status) {
        if (generation != s_Generation)
            return; // a check of a run that is over
        DependencyCheckCompleted(status);
        // Without a configured store uploading is not started, and events stay in the outbox.
        if (status == CloudServiceStatus::NotConfigured)
            return;
        // A store that failed the check is tried again by the uploads, backing off.
        engine::MainThreadQueue::Post([generation, status] {
            // Looked up again rather than captured: the instance may have gone while the task was
            // queued, and a captured pointer would have kept it alive. The generation is compared
            // once more because a reset may also have come in between.
            std::shared_ptr<CloudServices> app = CloudServices::Instance();
            if (generation != s_Generation || !app)
                return;
            if (status == CloudServiceStatus::Available)
                m_ServiceApp = app;
            app->Analytics().StartUploading();
        });
    });
}

// Answers from the settings and the hold on the data folder, not from the check's outcome: a store
// that is down still counts as ready, since its events are kept and sent later.
bool CloudAnalyticsMicrosystem::IsReady() const {
    std::shared_ptr<CloudServices> services = CloudServices::Instance();
    return services && services->Settings().S3.IsConfigured() && services->Analytics().Records();
}

void CloudAnalyticsMicrosystem::DependencyCheckCompleted(CloudServiceStatus status) {
    if (status != CloudServiceStatus::Available)
        engine::Log::Error(std::string("Could not resolve all dependencies of the cloud services: ") +
                           CloudServiceStatusName(status));
    // Stored before m_IsReady, so a thread that reads that flag as true with acquire ordering also
    // sees this status.
    s_Status.store(status, std::memory_order_release);
    m_IsReady.store(status == CloudServiceStatus::Available, std::memory_order_release);
}

void CloudAnalyticsMicrosystem::ReportAppStarted() {
    if (CloudAnalyticsClient* client = Client())
        client->LogEvent(CloudAnalyticsClient::kEventAppOpen);
}

void CloudAnalyticsMicrosystem::ReportLevelStarted(int levelNum) {
    if (CloudAnalyticsClient* client = Client())
        client->LogEvent(CloudAnalyticsClient::kEventLevelStart,
                         {{CloudAnalyticsClient::kParameterLevel, levelNum}});
}

// The integers are stored as JSON numbers and only the level id as a string.
void CloudAnalyticsMicrosystem::ReportLevelEnded(int level, int points, int timeInSeconds,
                                                 const std::string& levelId) {
    if (CloudAnalyticsClient* client = Client())
        client->LogEvent(CloudAnalyticsClient::kEventPostScore,
                         {{CloudAnalyticsClient::kParameterScore, points},
                          {CloudAnalyticsClient::kParameterLevel, level},
                          {"timeInSeconds", timeInSeconds},
                          {"levelId", levelId}});
}

void CloudAnalyticsMicrosystem::ReportCustomEvent(const std::string& eventName,
                                                  const std::vector<std::string>* paramNames,
                                                  const std::vector<std::string>* paramValues) {
    CloudAnalyticsClient* client = Client();
    if (!client)
        return;
    CloudAnalyticsClient::Parameters parameters;
    // Names and values pair up by index. With lists of unequal length, say three names and two
    // values, no pairing can be trusted, so the event goes out without parameters. Values given
    // here are strings, so "5" is stored quoted, unlike the numbers of the other reports.
    if (paramNames && paramValues && !paramNames->empty() && paramNames->size() == paramValues->size())
        for (size_t i = 0; i < paramNames->size(); ++i)
            parameters.emplace_back((*paramNames)[i], (*paramValues)[i]);
    client->LogEvent(eventName, parameters);
}

// The "time" here is the player's seconds and lies inside "params", so it does not collide with
// the event's own UTC "time".
void CloudAnalyticsMicrosystem::ReportLevelRated(const std::string& playerName, const std::string& levelId,
                                                 int evaluation, int timeInSeconds) {
    if (CloudAnalyticsClient* client = Client())
        client->LogEvent("levelRated", {{"playerName", playerName},
                                        {"levelId", levelId},
                                        {"rate", evaluation},
                                        {"time", timeInSeconds}});
}
