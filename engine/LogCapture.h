#pragma once

#include "engine/Log.h"

#include <string>
#include <vector>

namespace engine {

// Collects log lines while it lives; tests read what the code under test logged.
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

    const std::vector<Line>& Lines() const { return m_Lines; }
    // Number of lines of the level that contain the fragment.
    int Count(LogLevel level, const std::string& fragment = "") const;
    void Clear() { m_Lines.clear(); }

private:
    std::vector<Line> m_Lines;
    int m_Handle;
    bool m_SilencedConsole;
};

} // namespace engine
