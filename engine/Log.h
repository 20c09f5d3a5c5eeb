#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

// The program's one log. Lines go to every sink; the default sink prints to stderr. Writing a line
// allocates nothing, so hot paths (a sound played) may log.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Adds a sink; returns a handle for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int handle);
    // Turns the stderr sink on or off (tests silence it).
    static void SetConsoleEnabled(bool enabled);

private:
    // Recursive: a sink may log, or add and remove sinks, while it is being called.
    static std::recursive_mutex s_Mutex;
    static std::vector<std::pair<int, Sink>> s_Sinks;
    static int s_NextHandle;
    static bool s_ConsoleEnabled;
};

} // namespace engine
