#pragma once

#include <functional>
#include <vector>

namespace engine {

// An asynchronous scene load: its progress (0 … 1; a load whose activation is held stops at 0.9),
// the allow-activation switch, and completion callbacks, called on the main thread once the scene
// is active.
class AsyncOperation {
public:
    float Progress() const { return m_Progress; }
    bool IsDone() const { return m_Done; }
    bool AllowSceneActivation() const { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) { m_AllowSceneActivation = allow; }
    // Called once the operation is done; at once when it is done already.
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

    void SetProgress(float progress) { m_Progress = progress; }
    void Complete();

private:
    float m_Progress = 0;
    bool m_Done = false;
    bool m_AllowSceneActivation = true;
    std::vector<std::function<void(AsyncOperation&)>> m_Callbacks;
};

} // namespace engine
