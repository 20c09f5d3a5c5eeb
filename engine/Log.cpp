/*
 * Writes each message to stderr, unless that is switched off, and then to the sinks in the order
 * they were added. One recursive mutex guards the shared state and stays held while sinks run, so
 * messages of several threads do not mix and a sink may call Log again on its own thread. A sink
 * that logs is called for that message too and must end the recursion itself.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

std::recursive_mutex Log::s_Mutex;
std::vector<std::pair<int, Log::Sink>> Log::s_Sinks;
int Log::s_NextHandle = 1;
bool Log::s_ConsoleEnabled = true;

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(s_Mutex);
    if (s_ConsoleEnabled) {
        // Indexed by the level's number, so the order must match LogLevel's.
        static constexpr const char* kPrefix[] = {"info", "warning", "error"};
        std::fprintf(stderr, "[%s] %.*s\n", kPrefix[static_cast<int>(level)],
                     static_cast<int>(message.size()), message.data());
    }
    // By index: a sink may add or remove sinks while it runs.
    for (size_t i = 0; i < s_Sinks.size(); ++i) {
        Sink sink = s_Sinks[i].second; // a copy: the sink may remove itself while it runs
        sink(level, message);
    }
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(s_Mutex);
    s_Sinks.emplace_back(s_NextHandle, std::move(sink));
    return s_NextHandle++;
}

void Log::RemoveSink(int handle) {
    std::lock_guard lock(s_Mutex);
    std::erase_if(s_Sinks, [handle](const auto& entry) { return entry.first == handle; });
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(s_Mutex);
    s_ConsoleEnabled = enabled;
}

} // namespace engine
