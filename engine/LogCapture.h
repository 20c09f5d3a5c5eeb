#pragma once

#include "engine/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Collects log lines while it lives; tests read what the code under test logged, also from its
// worker threads (an HTTP completion logs on the client's thread).
class LogCapture {
public:
    struct Line {
        LogLevel Level;
        std::string Text;
    };

    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: a worker may log while the test reads.
    std::vector<Line> Lines() const;
    // Number of lines of the level that contain the fragment.
    int Count(LogLevel level, const std::string& fragment = "") const;
    void Clear();

private:
    mutable std::mutex m_Mutex;
    std::vector<Line> m_Lines;
    int m_Handle;
    bool m_SilencedConsole;
};

} // namespace engine
