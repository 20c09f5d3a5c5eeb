/*
 * Registers a sink with Log on construction and gathers each line it receives into a list that
 * tests can copy, count or clear, until destruction removes the sink.
 */
#include "engine/LogCapture.h"

namespace engine {

LogCapture::LogCapture(bool silenceConsole) : m_SilencedConsole(silenceConsole) {
    m_Handle = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(m_Mutex);
        m_Lines.push_back({level, std::string(text)});
    });
    if (m_SilencedConsole)
        Log::SetConsoleEnabled(false);
}

LogCapture::~LogCapture() {
    // The sink holds this object's address, so it must be gone before the members it writes to are
    // destroyed.
    Log::RemoveSink(m_Handle);
    if (m_SilencedConsole)
        Log::SetConsoleEnabled(true);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(m_Mutex);
    return m_Lines;
}

void LogCapture::Clear() {
    std::lock_guard lock(m_Mutex);
    m_Lines.clear();
}

int LogCapture::Count(LogLevel level, const std::string& fragment) const {
    std::lock_guard lock(m_Mutex);
    int count = 0;
    for (const auto& line : m_Lines)
        if (line.Level == level && line.Text.find(fragment) != std::string::npos)
            ++count;
    return count;
}

} // namespace engine
