/*
 * Keeps remotely tuned values fresh for the game. Awake sets the built-in defaults and takes a
 * loading task; Update waits until the cloud service is ready and then hands the defaults to the
 * client, whose callback marks the manager initialized and starts the first fetch. A finished
 * fetch goes through FetchComplete, which takes the next wait from the backoff, releases the
 * loading sequence and schedules a routine that fetches again, so the cycle feeds itself. Reads go
 * through Get, whose source depends on whether the client has taken the defaults yet.
 */
#include "services/RemoteConfigManager.h"

#include "engine/ListenerSlot.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "services/AnalyticsManager.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"
#include "services/LateLoaderTasks.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kSecondsBetweenFetches = 10 * 60;
// A store that keeps failing is tried at least once an hour.
constexpr double kMaximumSecondsBetweenFetches = 60 * 60;

// The raw pointer does not keep the services alive, so callers ask for it anew at each use, and
// each of them handles null.
RemoteConfigClient* Client() {
    std::shared_ptr<CloudServices> services = CloudServices::Instance();
    return services ? &services->RemoteConfig() : nullptr;
}

float LaunchBudgetSeconds() {
    std::shared_ptr<CloudServices> services = CloudServices::Instance();
    return services ? services->Settings().RemoteConfigLaunchBudgetSeconds
                    : ServicesSettings().RemoteConfigLaunchBudgetSeconds;
}

bool CheckFailed() {
    const CloudServiceStatus status = CloudAnalyticsMicrosystem::ServiceStatus();
    return status != CloudServiceStatus::Pending && status != CloudServiceStatus::Available;
}

// The value as an analytics parameter: numbers as JSON writes them, strings as they are.
std::string AsText(const RemoteConfigClient::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<int64_t>(&value))
        return std::to_string(*number);
    return nlohmann::json(std::get<double>(value)).dump();
}

} // namespace

void RemoteConfigManager::Awake() {
    if (!ClaimInstance())
        return;
    SetDefaults();
    if (LateLoaderTasks* tasks = engine::ListenerSlot<LateLoaderTasks>::Get())
        m_LoadingTask = tasks->AddTask(true);
}

void RemoteConfigManager::Update() {
    if (Instance() != this)
        return;
    // Initialization ends in a callback, so IsInitialized can stay false for many frames; the
    // started flag keeps Update from beginning it again in the meantime.
    if (CloudAnalyticsMicrosystem::ServiceIsReady() && !IsInitialized() && !m_ServiceInitializationStarted) {
        m_ServiceInitializationStarted = true;
        InitializeRealRemoteConfig();
    }
    // Without the cloud services the game starts with the safe defaults.
    if (CheckFailed() && m_LoadingTask)
        m_LoadingTask->ReportTaskCompleted();
    WaitWithinLaunchBudget();
}

void RemoteConfigManager::WaitWithinLaunchBudget() {
    if (!m_LoadingTask || m_LoadingTask->IsReady())
        return;
    const double now = LaunchClock ? LaunchClock() : RealSeconds();
    if (!m_LaunchStartedAt)
        m_LaunchStartedAt = now;
    const float budget = LaunchBudgetSeconds();
    // With a budget of 3 s and a first look at 100.0, loading is held at 102.9 and let go at
    // 103.0. The first look itself measures 0 s, so a budget of 0 lets go at once.
    if (now - *m_LaunchStartedAt < budget)
        return;
    engine::Log::Warning("Remote configuration: no answer within the launch budget of " +
                         engine::NumberText::Format(budget) +
                         " s; the game starts on the values it has and the fetch goes on");
    m_LoadingTask->ReportTaskCompleted();
}

void RemoteConfigManager::SetSafeDefault(const std::string& keyName, SafeDefault val) {
    m_SafeDefaults[keyName] = std::move(val);
}

void RemoteConfigManager::SetDefaults() {
    // Stored as int32_t because Get matches the type exactly: before initialization, with nothing
    // fetched, GetFloat on this key would pass over the 27 and return its caller's fallback.
    SetSafeDefault("ads_cooldown", int32_t{27});
}

void RemoteConfigManager::InitializeRealRemoteConfig() {
    RemoteConfigClient* client = Client();
    if (!client)
        return;
    std::map<std::string, RemoteConfigClient::Value> defaults;
    for (const auto& [key, value] : m_SafeDefaults) {
        if (const auto* number = std::get_if<int32_t>(&value))
            defaults[key] = int64_t{*number};
        else if (const auto* real = std::get_if<float>(&value))
            defaults[key] = double{*real};
        else
            defaults[key] = std::get<std::string>(value);
    }
    engine::Ref<RemoteConfigManager> self(this);
    client->SetDefaultsAsync(std::move(defaults), [self] {
        if (!self)
            return;
        // Set before the fetch: from here on Get asks the client alone, which has the defaults by
        // now. The release store pairs with the acquire load in IsInitialized.
        self->m_ServiceInitialized.store(true, std::memory_order_release);
        self->FetchDataAsync();
    });
}

std::shared_ptr<engine::AsyncOperation> RemoteConfigManager::FetchDataAsync() {
    auto fetchTask = std::make_shared<engine::AsyncOperation>();
    m_Fetching = true;
    RemoteConfigClient* client = Client();
    if (!client) {
        // Without a client the completion step runs right here, so the caller gets an operation
        // that has already ended, and the next try is still scheduled.
        FetchComplete(fetchTask);
        return fetchTask;
    }
    engine::Ref<RemoteConfigManager> self(this);
    client->FetchAndActivateAsync([self, fetchTask] {
        if (self)
            self->FetchComplete(fetchTask);
    });
    return fetchTask;
}

double RemoteConfigManager::RealSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

RetryBackoff RemoteConfigManager::MakeBackoff() {
    return RetryBackoff(kSecondsBetweenFetches, kMaximumSecondsBetweenFetches);
}

void RemoteConfigManager::FetchComplete(const std::shared_ptr<engine::AsyncOperation>& fetchTask) {
    m_Fetching = false;
    RemoteConfigClient* client = Client();
    double wait = 0;
    // Only a client that reports Failure counts as a failed fetch. A missing client takes the
    // other branch, which resets the failure count and waits the normal 600 s.
    if (client && client->LastFetchStatus() == RemoteConfigClient::FetchStatus::Failure) {
        wait = m_Backoff.Failed(engine::Random::Value());
        engine::Log::Warning("Remote configuration: the fetch failed (" + client->LastFailureReason() +
                             "); the values in force stay, next try in " +
                             engine::NumberText::Format(static_cast<int>(wait)) + " s");
    } else {
        wait = m_Backoff.Succeeded();
        ReportValuesInForce();
    }
    if (m_LoadingTask)
        m_LoadingTask->ReportTaskCompleted();
    StartRoutine(FetchDataAfterSomeTime(wait));
    // Completed last, so whoever waits on the operation finds the fetching flag cleared and the
    // next fetch scheduled.
    fetchTask->Complete();
}

void RemoteConfigManager::ReportValuesInForce() {
    RemoteConfigClient* client = Client();
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    if (!client || !analytics)
        return;
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : client->ValuesInForce())
        values[key] = AsText(value);
    // An unset m_ReportedValues differs from any map, so the first non-empty set of values is
    // reported.
    if (values.empty() || values == m_ReportedValues)
        return;
    m_ReportedValues = values;
    std::vector<std::string> names, texts;
    for (const auto& [key, text] : values) {
        names.push_back(key);
        texts.push_back(text);
    }
    analytics->ReportCustomEvent("remote_config", &names, &texts);
}

engine::Routine RemoteConfigManager::FetchDataAfterSomeTime(double seconds) {
    co_await engine::WaitSeconds{static_cast<float>(seconds)};
    FetchDataAsync();
}

// Once initialized, the client alone answers. Before that the order is fetched value, safe default
// of exactly type T, caller's fallback; so an early AdsCooldown with nothing fetched gives 27, not
// the 0 it passes. An exception on the way ends in the caller's fallback.
template <typename T, typename Read>
T RemoteConfigManager::Get(const std::string& keyName, T safeDefault, Read read) const {
    try {
        RemoteConfigClient* client = Client();
        if (IsInitialized())
            return client ? read(*client) : safeDefault;
        // Before the client takes the defaults, the values of the last fetch (an earlier run's,
        // stored) come first.
        if (client && client->HasFetchedValue(keyName)) {
            // A stored value that cannot be read must not hide the safe default, so its exception
            // stops here and the lookup goes on below.
            try {
                return read(*client);
            } catch (...) {
            }
        }
        auto found = m_SafeDefaults.find(keyName);
        if (found != m_SafeDefaults.end())
            if (const T* value = std::get_if<T>(&found->second))
                return *value;
    } catch (...) {
    }
    return safeDefault;
}

int RemoteConfigManager::GetInt(const std::string& keyName, int safeDefault) const {
    return Get<int32_t>(keyName, safeDefault, [&](const RemoteConfigClient& client) {
        return static_cast<int32_t>(client.GetInt64(keyName));
    });
}

float RemoteConfigManager::GetFloat(const std::string& keyName, float safeDefault) const {
    return Get<float>(keyName, safeDefault, [&](const RemoteConfigClient& client) {
        return static_cast<float>(client.GetDouble(keyName));
    });
}

std::string RemoteConfigManager::GetString(const std::string& keyName, const std::string& safeDefault) const {
    return Get<std::string>(keyName, safeDefault,
                            [&](const RemoteConfigClient& client) { return client.GetString(keyName); });
}
