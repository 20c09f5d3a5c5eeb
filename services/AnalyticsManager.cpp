#include "services/AnalyticsManager.h"

void AnalyticsManager::OnGameplayStarted(int) {}
