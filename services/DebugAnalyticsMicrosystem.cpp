/*
 * Writes one info line to the log per call, with the call's name and some of its arguments. The
 * ready flag, set by Initialize, is the one piece of state; no report looks at it, so a report
 * made before Initialize is logged as well.
 */
#include "services/DebugAnalyticsMicrosystem.h"

#include "engine/Log.h"

using engine::Log;

void DebugAnalyticsMicrosystem::Initialize() {
    Log::Info("Analytics: Initialize()");
    m_IsReady = true;
}

void DebugAnalyticsMicrosystem::ReportAppStarted() {
    Log::Info("Analytics: ReportAppStarted()");
}

void DebugAnalyticsMicrosystem::ReportLevelStarted(int levelNum) {
    Log::Info("Analytics: ReportLevelStarted(" + std::to_string(levelNum) + ")");
}

// Of the four arguments the points alone reach the log: level 3 ended with 1200 points gives
// "ReportLevelEnded(1200)".
void DebugAnalyticsMicrosystem::ReportLevelEnded(int, int points, int, const std::string&) {
    Log::Info("Analytics: ReportLevelEnded(" + std::to_string(points) + ")");
}

void DebugAnalyticsMicrosystem::ReportCustomEvent(const std::string& eventName,
                                                  const std::vector<std::string>* paramNames,
                                                  const std::vector<std::string>* paramValues) {
    // Null is tested before either array is dereferenced. Two names with two values log "name:2
    // parameters"; two names with one value log the event name alone.
    if (paramNames && paramValues && !paramNames->empty() && paramNames->size() == paramValues->size())
        Log::Info("Analytics: ReportCustomEvent(" + eventName + ":" + std::to_string(paramNames->size()) +
                  " parameters)");
    else
        Log::Info("Analytics: ReportCustomEvent(" + eventName + ")");
}

void DebugAnalyticsMicrosystem::ReportLevelRated(const std::string& playerName, const std::string& levelId,
                                                 int evaluation, int timeInSeconds) {
    Log::Info("Analytics: ReportLevelRated(" + playerName + "," + levelId + ":" + std::to_string(evaluation) +
              ", time = " + std::to_string(timeInSeconds) + ")");
}

void DebugAnalyticsMicrosystem::Deinitialize() {
    Log::Info("Analytics: Deinitialize()");
}
