#pragma once

#include "engine/PersistentSingleton.h"
#include "engine/Ref.h"

#include <string>

// Reports the game's events to the analytics providers and times the level being played. The first
// manager survives scene loads; a later one removes itself.
class AnalyticsManager : public engine::PersistentSingleton<AnalyticsManager> {
public:
    // Seconds spent in the level being timed ("Tile" is the name the callers know).
    float ElapsedTileForLevel() const { return m_ElapsedTimeForLevel; }

    // A new level number starts its timing at 0; the same number goes on counting.
    void OnGameplayStarted(int levelNumber);
    // Stops the timing.
    void OnGameplayEnded(bool isWon, int levelNum, const std::string& levelName);
    void ReportLevelRated(const std::string& playerName, const std::string& levelId, int evaluation,
                          int timeInSeconds);

protected:
    void Awake() override;
    void Update() override;

private:
    int m_StartedLevelNum = -1;
    float m_ElapsedTimeForLevel = 0;
    bool m_InLevel = false;
};
