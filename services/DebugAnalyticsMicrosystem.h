/*
 * Declares a provider that stands in for a real analytics back end and needs no network or
 * settings. Its owner calls it through IAnalyticsProvider: Initialize makes IsReady true, and the
 * reports then end as lines in the log.
 */
#pragma once

#include "engine/Component.h"
#include "services/IAnalyticsProvider.h"

// The analytics provider that writes every report to the log.
class DebugAnalyticsMicrosystem : public engine::Behaviour<DebugAnalyticsMicrosystem>,
                                  public IAnalyticsProvider {
public:
    void Initialize() override;
    void ReportAppStarted() override;
    void ReportLevelStarted(int levelNum) override;
    void ReportLevelEnded(int level, int points, int timeInSeconds, const std::string& levelId) override;
    void ReportCustomEvent(const std::string& eventName, const std::vector<std::string>* paramNames,
                           const std::vector<std::string>* paramValues) override;
    void ReportLevelRated(const std::string& playerName, const std::string& levelId, int evaluation,
                          int timeInSeconds) override;
    void Deinitialize() override;
    bool IsReady() const override { return m_IsReady; }

private:
    // Stays true after Deinitialize, which leaves it alone, so IsReady does not tell whether the
    // provider has been shut down.
    bool m_IsReady = false;
};
