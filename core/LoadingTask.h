#pragma once

// A piece of work a late-loader service must finish before the game scene may show; optional tasks
// are waited for only up to the loader's time limit.
class LoadingTask {
public:
    explicit LoadingTask(bool isRequired) : IsRequired(isRequired) {}

    bool IsRequired;
    bool IsReady() const { return m_IsReady; }
    // Owners must report on every path, failures included: a required task holds the app for good.
    void ReportTaskCompleted() { m_IsReady = true; }

protected:
    bool m_IsReady = false;
};
