#pragma once

#include <string>
#include <vector>

// An interchangeable analytics back end; providers are components of the analytics manager's object.
class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;
    virtual void Initialize() = 0;
    virtual void ReportAppStarted() = 0;
    virtual void ReportLevelStarted(int levelNum) = 0;
    virtual void ReportLevelEnded(int level, int points, int timeInSeconds, const std::string& levelId) = 0;
    // Either array may be none (null).
    virtual void ReportCustomEvent(const std::string& eventName, const std::vector<std::string>* paramNames,
                                   const std::vector<std::string>* paramValues) = 0;
    virtual void ReportLevelRated(const std::string& playerName, const std::string& levelId, int evaluation,
                                  int timeInSeconds) = 0;
    virtual void Deinitialize() = 0;
    virtual bool IsReady() const = 0;
};
