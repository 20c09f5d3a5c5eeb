#include "services/RemoteConfigManager.h"

#include "engine/ListenerSlot.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"
#include "services/LateLoaderTasks.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kMinutesBetweenFetches = 10;

RemoteConfigClient* Client() {
    std::shared_ptr<CloudServices> services = CloudServices::Instance();
    return services ? &services->RemoteConfig() : nullptr;
}

bool CheckFailed() {
    const CloudServiceStatus status = CloudAnalyticsMicrosystem::ServiceStatus();
    return status != CloudServiceStatus::Pending && status != CloudServiceStatus::Available;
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
    if (CloudAnalyticsMicrosystem::ServiceIsReady() && !IsInitialized() && !m_ServiceInitializationStarted) {
        m_ServiceInitializationStarted = true;
        InitializeRealRemoteConfig();
    }
    // Without the cloud services the game starts with the safe defaults.
    if (CheckFailed() && m_LoadingTask)
        m_LoadingTask->ReportTaskCompleted();
}

void RemoteConfigManager::SetSafeDefault(const std::string& keyName, SafeDefault val) {
    m_SafeDefaults[keyName] = std::move(val);
}

void RemoteConfigManager::SetDefaults() {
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
        self->m_ServiceInitialized.store(true, std::memory_order_release);
        self->FetchDataAsync();
    });
}

std::shared_ptr<engine::AsyncOperation> RemoteConfigManager::FetchDataAsync() {
    auto fetchTask = std::make_shared<engine::AsyncOperation>();
    RemoteConfigClient* client = Client();
    if (!client) {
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

void RemoteConfigManager::FetchComplete(const std::shared_ptr<engine::AsyncOperation>& fetchTask) {
    if (RemoteConfigClient* client = Client();
        client && client->LastFetchStatus() == RemoteConfigClient::FetchStatus::Failure)
        engine::Log::Warning("Remote configuration: the fetch failed (" + client->LastFailureReason() +
                             "); the values in force stay");
    if (m_LoadingTask)
        m_LoadingTask->ReportTaskCompleted();
    StartRoutine(FetchDataAfterSomeTime(kMinutesBetweenFetches));
    fetchTask->Complete();
}

engine::Routine RemoteConfigManager::FetchDataAfterSomeTime(int minutes) {
    co_await engine::WaitSeconds{static_cast<float>(minutes) * 60};
    FetchDataAsync();
}

template <typename T, typename Read>
T RemoteConfigManager::Get(const std::string& keyName, T safeDefault, Read read) const {
    try {
        if (IsInitialized()) {
            RemoteConfigClient* client = Client();
            return client ? read(*client) : safeDefault;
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
