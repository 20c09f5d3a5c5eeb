#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <string>

// Reports the game's events to the analytics providers.
class AnalyticsManager : public engine::Behaviour<AnalyticsManager> {
public:
    static AnalyticsManager* Instance() { return s_Instance.Get(); }

    void OnGameplayStarted(int levelNumber);
    void OnGameplayEnded(bool isWon, int levelNum, const std::string& levelName);

private:
    static inline engine::Ref<AnalyticsManager> s_Instance;
};
