/*
 * Tells analytics that the app has started when loading reaches its fade-out stage.
 */
#include "app/AppStartReport.h"

#include "services/AnalyticsManager.h"

void AppStartReport::OnLoadingStageChanged(LoadingSceneStage newStage) {
    if (newStage != LoadingSceneStage::FadingOut)
        return;
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->ReportAppStarted();
}
