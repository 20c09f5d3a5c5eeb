#pragma once

#include "engine/AsyncOperation.h"
#include "engine/PersistentSingleton.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <variant>

class LoadingTask;

// Tunable values from the cloud's remote configuration, with a safe default for every key. Holds
// the loading sequence until its first fetch has ended (or the cloud services turned out to be
// unavailable), then fetches again every ten minutes of scaled time. The first manager survives
// scene loads; a later one removes itself.
class RemoteConfigManager : public engine::PersistentSingleton<RemoteConfigManager> {
public:
    using SafeDefault = std::variant<int32_t, float, std::string>;

    RemoteConfigManager() = default;
    // A copy starts afresh with the same safe defaults.
    RemoteConfigManager(const RemoteConfigManager& other)
        : PersistentSingleton(other), m_SafeDefaults(other.m_SafeDefaults) {}

    bool IsInitialized() const { return m_ServiceInitialized.load(std::memory_order_acquire); }
    int AdsCooldown() const { return GetInt("ads_cooldown", 0); }

    void SetSafeDefault(const std::string& keyName, SafeDefault val);
    // Starts a fetch; the operation completes once its completion step has run.
    std::shared_ptr<engine::AsyncOperation> FetchDataAsync();

protected:
    void Awake() override;
    void Update() override;
    void SetDefaults();
    int GetInt(const std::string& keyName, int safeDefault) const;
    float GetFloat(const std::string& keyName, float safeDefault) const;
    std::string GetString(const std::string& keyName, const std::string& safeDefault) const;

private:
    void InitializeRealRemoteConfig();
    void FetchComplete(const std::shared_ptr<engine::AsyncOperation>& fetchTask);
    engine::Routine FetchDataAfterSomeTime(int minutes);
    template <typename T, typename Read>
    T Get(const std::string& keyName, T safeDefault, Read read) const;

    std::atomic<bool> m_ServiceInitialized{false};
    bool m_ServiceInitializationStarted = false;
    std::shared_ptr<LoadingTask> m_LoadingTask;
    std::map<std::string, SafeDefault> m_SafeDefaults;
};
