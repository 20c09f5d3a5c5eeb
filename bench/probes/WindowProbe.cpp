// Runs a windowed program on the X display of $DISPLAY and measures it from outside, as a player's
// desktop sees it:
//   window_ms     exec to the first top-level window mapped on the display
//   rss_mib       the process's resident memory at --rss-at seconds after exec
//   idle_cores    CPU time per second over --span seconds from then on, nobody touching it
//   hidden_cores  the same while its window is unmapped (hidden, as a minimised window is)
//   shown_cores   the same once the window is mapped again
//   alive         whether the program was still running at the end (it is stopped then)
// Usage: window_probe [--rss-at S] [--span S] -- PROGRAM [ARGS...]
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// User plus system time of every thread of the process, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ResidentMib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

bool Alive(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

double CoresOver(pid_t pid, double seconds) {
    const double before = CpuSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return (CpuSeconds(pid) - before) / SecondsSince(start);
}

// Waits for the first top-level window mapped on the display; 0 when none comes in time.
Window WaitForMap(Display* display, pid_t pid, double timeout) {
    const auto start = Clock::now();
    while (SecondsSince(start) < timeout && Alive(pid)) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                return event.xmap.window;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 2);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    double rssAt = 5, span = 4;
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
        if (std::strcmp(argv[first], "--rss-at") == 0 && first + 1 < argc)
            rssAt = std::atof(argv[++first]);
        else if (std::strcmp(argv[first], "--span") == 0 && first + 1 < argc)
            span = std::atof(argv[++first]);
    }
    if (first + 1 >= argc) {
        std::fprintf(stderr, "usage: window_probe [--rss-at S] [--span S] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_probe: no X display (is DISPLAY set?)\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execvp(argv[first + 1], argv + first + 1);
        _exit(127);
    }
    const Window window = WaitForMap(display, pid, 30);
    if (window == 0) {
        std::fprintf(stderr, "window_probe: %s mapped no window\n", argv[first + 1]);
        kill(pid, SIGKILL);
        return 1;
    }
    std::printf("window_ms %.1f\n", SecondsSince(start) * 1000);
    std::this_thread::sleep_for(std::chrono::duration<double>(rssAt - SecondsSince(start)));
    std::printf("rss_mib %.1f\n", ResidentMib(pid));
    std::printf("idle_cores %.3f\n", CoresOver(pid, span));
    XUnmapWindow(display, window);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::printf("hidden_cores %.3f\n", CoresOver(pid, span));
    XMapWindow(display, window);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::printf("shown_cores %.3f\n", CoresOver(pid, span));
    std::printf("alive %d\n", Alive(pid) ? 1 : 0);
    std::fflush(stdout);
    kill(pid, SIGTERM);
    for (int i = 0; i < 40 && Alive(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (Alive(pid))
        kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
