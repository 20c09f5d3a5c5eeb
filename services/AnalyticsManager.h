#pragma once

#include "engine/PersistentSingleton.h"
#include "engine/Ref.h"
#include "services/IAnalyticsProvider.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Reports the game's events to the analytics providers on its own scene object and times the level
// being played. The first manager survives scene loads; a later one removes itself. Until its first
// frame reports are dropped, except the app start, which waits for that frame.
class AnalyticsManager : public engine::PersistentSingleton<AnalyticsManager> {
public:
    // Seconds spent in the level being timed ("Tile" is the name the callers know).
    float ElapsedTileForLevel() const { return m_ElapsedTimeForLevel; }

    // A new level number starts its timing at 0; the same number goes on counting.
    void OnGameplayStarted(int levelNum);
    // Stops the timing and reports the level's end with its time, if it is the level being timed.
    void OnGameplayEnded(bool isWon, int levelNum, const std::string& levelName);
    // The app was paused or resumed; a resume counts as an app start.
    void OnApplicationPause(bool paused);

    void ReportAppStarted();
    void ReportLevelStarted(int levelNum);
    void ReportLevelRated(const std::string& playerName, const std::string& levelId, int evaluation,
                          int timeInSeconds);
    void ReportGameplayEnded(int level, int points, int timeInSeconds, const std::string& levelId);
    void ReportCustomEvent(const std::string& eventName);
    void ReportCustomEvent(const std::string& eventName, const std::vector<std::string>* paramNames,
                           const std::vector<std::string>* paramValues);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    bool IsStarted() const { return m_AnalyticsProviders.has_value(); }

private:
    struct Provider {
        engine::Ref<engine::Component> Component;
        IAnalyticsProvider* Interface;
    };

    // Hands the report to each ready provider; a failing one is logged with its index.
    void ForEachReadyProvider(const char* warning, const std::function<void(IAnalyticsProvider&)>& report);

    std::optional<std::vector<Provider>> m_AnalyticsProviders;
    std::vector<std::function<void()>> m_EnqueuedActions;
    int m_StartedLevelNum = -1;
    float m_ElapsedTimeForLevel = 0;
    bool m_InLevel = false;
    int m_PauseListener = 0;
};
