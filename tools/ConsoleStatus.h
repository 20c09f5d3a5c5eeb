#pragma once

#include <mutex>
#include <string>

// The storage console's status text, set from the main thread and from the cloud client's worker
// thread: a reader always gets one whole text, the one set last.
class ConsoleStatus {
public:
    explicit ConsoleStatus(std::string text) : m_Text(std::move(text)) {}

    void Set(std::string text) {
        std::lock_guard lock(m_Mutex);
        m_Text = std::move(text);
    }
    std::string Get() const {
        std::lock_guard lock(m_Mutex);
        return m_Text;
    }

private:
    mutable std::mutex m_Mutex;
    std::string m_Text;
};
