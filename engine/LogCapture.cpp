#include "engine/LogCapture.h"

namespace engine {

LogCapture::LogCapture(bool silenceConsole) : m_SilencedConsole(silenceConsole) {
    m_Handle = Log::AddSink([this](LogLevel level, std::string_view text) {
        m_Lines.push_back({level, std::string(text)});
    });
    if (m_SilencedConsole)
        Log::SetConsoleEnabled(false);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(m_Handle);
    if (m_SilencedConsole)
        Log::SetConsoleEnabled(true);
}

int LogCapture::Count(LogLevel level, const std::string& fragment) const {
    int count = 0;
    for (const auto& line : m_Lines)
        if (line.Level == level && line.Text.find(fragment) != std::string::npos)
            ++count;
    return count;
}

} // namespace engine
