#include "services/AnalyticsManager.h"

void AnalyticsManager::OnGameplayStarted(int) {}

void AnalyticsManager::OnGameplayEnded(bool, int, const std::string&) {}
