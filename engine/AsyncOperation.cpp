/*
 * Hands completion callbacks a finished operation, whether they registered before or after it
 * ended.
 */
#include "engine/AsyncOperation.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (m_Done)
        callback(*this);
    else
        m_Callbacks.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    m_Progress = 1;
    m_Done = true;
    // Moved out first, so a callback that calls Complete again runs none twice.
    auto callbacks = std::move(m_Callbacks);
    m_Callbacks.clear();
    for (auto& callback : callbacks)
        callback(*this);
}

} // namespace engine
