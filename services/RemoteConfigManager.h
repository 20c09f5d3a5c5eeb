#pragma once

#include "engine/AsyncOperation.h"
#include "engine/PersistentSingleton.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/RetryBackoff.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class LoadingTask;

// Tunable values from the cloud's remote configuration, with a safe default for every key. Holds
// the loading sequence until its first fetch has ended (or the cloud services turned out to be
// unavailable), but no longer than the launch budget: past it the game starts on the values it has
// and the fetch goes on, its values in force from the next read. It fetches again every ten minutes of scaled
// time; after failures the next fetch backs off (see RetryBackoff). The first manager survives scene loads; a
// later one removes itself.
class RemoteConfigManager : public engine::PersistentSingleton<RemoteConfigManager> {
public:
    using SafeDefault = std::variant<int32_t, float, std::string>;

    // Seconds on the clock the launch budget is measured on. The player and the store wait in
    // real time, also in a run whose frames have a fixed length, so it is a monotonic real clock
    // unless a test sets another.
    std::function<double()> LaunchClock = &RealSeconds;

    RemoteConfigManager() = default;
    // A copy starts afresh with the same safe defaults.
    RemoteConfigManager(const RemoteConfigManager& other)
        : PersistentSingleton(other), LaunchClock(other.LaunchClock), m_SafeDefaults(other.m_SafeDefaults) {}

    bool IsInitialized() const { return m_ServiceInitialized.load(std::memory_order_acquire); }
    // A fetch has started and its completion step has not run yet.
    bool IsFetching() const { return m_Fetching; }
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
    // Lets the loading sequence go on once the launch budget is spent.
    void WaitWithinLaunchBudget();
    void FetchComplete(const std::shared_ptr<engine::AsyncOperation>& fetchTask);
    // Tells analytics the values in force after a fetch, when they differ from those told last.
    void ReportValuesInForce();
    engine::Routine FetchDataAfterSomeTime(double seconds);
    template <typename T, typename Read>
    T Get(const std::string& keyName, T safeDefault, Read read) const;

    std::atomic<bool> m_ServiceInitialized{false};
    bool m_ServiceInitializationStarted = false;
    std::shared_ptr<LoadingTask> m_LoadingTask;
    // When the loading task was first held, on LaunchClock.
    std::optional<double> m_LaunchStartedAt;
    bool m_Fetching = false;
    std::map<std::string, SafeDefault> m_SafeDefaults;
    // The values last told to analytics ("remote_config"), as text.
    std::optional<std::map<std::string, std::string>> m_ReportedValues;
    RetryBackoff m_Backoff = MakeBackoff();

    static RetryBackoff MakeBackoff();
    static double RealSeconds();
};
