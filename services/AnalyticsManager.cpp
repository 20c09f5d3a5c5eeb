/*
 * Passes game events on to the providers found on its scene object and times the level in play.
 * Awake claims the single instance and listens for resumes; Start collects the providers, and from
 * then on IsStarted holds. Reports go through ForEachReadyProvider, which drops them before that
 * point; the app start instead waits in a queue that Update runs. OnGameplayStarted and
 * OnGameplayEnded bracket the time Update adds up.
 */
#include "services/AnalyticsManager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

#include <exception>

namespace {

// A longer frame means the app was suspended or stalled; it is not play time.
constexpr float kLongestCountedFrame = 0.5f;
constexpr int kQueueCapacity = 10;
constexpr int kWonPoints = 1000000;

// True for 1, 5 and the tens from 10 to 100; 110 is not one.
bool IsMilestone(int level) {
    return level == 1 || level == 5 || (level <= 100 && level % 10 == 0 && level > 0);
}

} // namespace

void AnalyticsManager::Awake() {
    m_PauseListener = 0; // a copy's handle is its original's
    if (!ClaimInstance())
        return;
    m_EnqueuedActions.reserve(kQueueCapacity);
    // The listener holds a Ref, not this, so a call after the manager is gone does nothing.
    engine::Ref<AnalyticsManager> self(this);
    m_PauseListener = engine::Application::AddPauseListener([self](bool paused) {
        if (AnalyticsManager* manager = self.Get())
            manager->OnApplicationPause(paused);
    });
}

void AnalyticsManager::OnDestroy() {
    // 0 means no listener was added, as for a manager that failed to claim the instance.
    if (m_PauseListener)
        engine::Application::RemovePauseListener(m_PauseListener);
}

void AnalyticsManager::Start() {
    // A later manager is on its way out: its providers are not started.
    if (Instance() != this)
        return;
    std::vector<Provider> providers;
    for (const auto& component : GetSceneObject().Components())
        if (auto* provider = dynamic_cast<IAnalyticsProvider*>(component.get()))
            providers.push_back({engine::Ref<engine::Component>(component.get()), provider});
    // Set before the providers are initialized, so a report made during Initialize already reaches
    // those that are ready.
    m_AnalyticsProviders = std::move(providers);
    for (Provider& provider : *m_AnalyticsProviders)
        provider.Interface->Initialize();
}

void AnalyticsManager::Update() {
    if (Instance() != this)
        return;
    const float frame = engine::Time::UnscaledDeltaTime();
    if (m_InLevel && frame < kLongestCountedFrame)
        m_ElapsedTimeForLevel += frame;
    // An action queued while the queue runs runs now too.
    for (size_t i = 0; i < m_EnqueuedActions.size(); ++i) {
        // Copied, and indexed rather than iterated, because an action that queues another can make
        // the vector move its elements while this one runs.
        auto action = m_EnqueuedActions[i];
        action();
    }
    m_EnqueuedActions.clear();
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    if (!paused && IsStarted())
        ReportAppStarted();
}

void AnalyticsManager::OnGameplayStarted(int levelNum) {
    if (levelNum != m_StartedLevelNum) {
        m_StartedLevelNum = levelNum;
        m_ElapsedTimeForLevel = 0;
        m_InLevel = true;
    }
    ReportLevelStarted(levelNum);
}

void AnalyticsManager::OnGameplayEnded(bool isWon, int levelNum, const std::string& levelName) {
    m_InLevel = false;
    // A different level's end still stops the clock but is not reported.
    if (levelNum != m_StartedLevelNum)
        return;
    // Adding a half makes the cast round: 12.4 gives 12, 12.5 gives 13.
    const int timeInSeconds = static_cast<int>(m_ElapsedTimeForLevel + 0.5f);
    ReportGameplayEnded(levelNum, isWon ? kWonPoints : 0, timeInSeconds, levelName);
}

void AnalyticsManager::ForEachReadyProvider(const char* warning,
                                            const std::function<void(IAnalyticsProvider&)>& report) {
    if (!IsStarted())
        return;
    const std::vector<Provider>& providers = *m_AnalyticsProviders;
    for (size_t i = 0; i < providers.size(); ++i) {
        // Interface is a plain pointer to the component's object, so the Ref is checked before it
        // is used.
        if (!providers[i].Component)
            continue;
        try {
            // IsReady is inside the try as well, so a provider that throws does not keep the later
            // ones from their report.
            if (providers[i].Interface->IsReady())
                report(*providers[i].Interface);
        } catch (...) {
            engine::Log::Warning(warning + std::to_string(i));
        }
    }
}

void AnalyticsManager::ReportAppStarted() {
    if (!IsStarted()) {
        m_EnqueuedActions.push_back([this] { ReportAppStarted(); });
        return;
    }
    ForEachReadyProvider("Could not report AppStarted for provider ",
                         [](IAnalyticsProvider& provider) { provider.ReportAppStarted(); });
}

void AnalyticsManager::ReportLevelStarted(int levelNum) {
    ForEachReadyProvider("Could not report LevelStarted for provider ",
                         [&](IAnalyticsProvider& provider) { provider.ReportLevelStarted(levelNum); });
}

void AnalyticsManager::ReportGameplayEnded(int level, int points, int timeInSeconds,
                                           const std::string& levelId) {
    ForEachReadyProvider("Could not report LevelEnded for provider ", [&](IAnalyticsProvider& provider) {
        provider.ReportLevelEnded(level, points, timeInSeconds, levelId);
        // Sent for a lost level too, since points are not looked at: level 10 sends pz_level10. If
        // ReportLevelEnded throws, this event is skipped for that provider.
        if (IsMilestone(level))
            provider.ReportCustomEvent("pz_level" + std::to_string(level), nullptr, nullptr);
    });
}

void AnalyticsManager::ReportLevelRated(const std::string& playerName, const std::string& levelId,
                                        int evaluation, int timeInSeconds) {
    ForEachReadyProvider("Could not report EvaluateLevel for provider ", [&](IAnalyticsProvider& provider) {
        provider.ReportLevelRated(playerName, levelId, evaluation, timeInSeconds);
    });
}

void AnalyticsManager::ReportCustomEvent(const std::string& eventName) {
    ReportCustomEvent(eventName, nullptr, nullptr);
}

void AnalyticsManager::ReportCustomEvent(const std::string& eventName,
                                         const std::vector<std::string>* paramNames,
                                         const std::vector<std::string>* paramValues) {
    // Capturing by reference works because report is called before ForEachReadyProvider returns;
    // null lists are passed on as they are.
    ForEachReadyProvider("Could not report CustomEvent for provider ", [&](IAnalyticsProvider& provider) {
        provider.ReportCustomEvent(eventName, paramNames, paramValues);
    });
}
