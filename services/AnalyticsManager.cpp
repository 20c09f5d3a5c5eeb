#include "services/AnalyticsManager.h"

#include "engine/Log.h"
#include "engine/Time.h"

namespace {

// A longer frame means the app was suspended or stalled; it is not play time.
constexpr float kLongestCountedFrame = 0.5f;

} // namespace

void AnalyticsManager::Awake() {
    ClaimInstance();
}

void AnalyticsManager::Update() {
    const float frame = engine::Time::UnscaledDeltaTime();
    if (m_InLevel && frame < kLongestCountedFrame)
        m_ElapsedTimeForLevel += frame;
}

void AnalyticsManager::OnGameplayStarted(int levelNumber) {
    if (levelNumber == m_StartedLevelNum)
        return;
    m_StartedLevelNum = levelNumber;
    m_ElapsedTimeForLevel = 0;
    m_InLevel = true;
}

void AnalyticsManager::OnGameplayEnded(bool, int, const std::string&) {
    m_InLevel = false;
}

// No provider is wired yet: the report goes to the log, as the debug provider writes it.
void AnalyticsManager::ReportLevelRated(const std::string& playerName, const std::string& levelId,
                                        int evaluation, int timeInSeconds) {
    engine::Log::Info("Analytics: ReportLevelRated(" + playerName + "," + levelId + ":" +
                      std::to_string(evaluation) + ", time = " + std::to_string(timeInSeconds) + ")");
}
