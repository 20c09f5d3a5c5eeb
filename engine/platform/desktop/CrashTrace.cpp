#include "engine/platform/CrashTrace.h"

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

namespace engine {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FRAGMORA_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FRAGMORA_SANITIZED 1
#endif

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kDeepestFrames = 64;

void Write(const char* text) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

// Only what is safe in a signal handler: write(), and backtrace() once its library is loaded.
void OnFatalSignal(int signal) {
    char number[4] = {static_cast<char>('0' + signal / 10 % 10), static_cast<char>('0' + signal % 10), 0};
    Write("fragmora: fatal signal ");
    Write(signal < 10 ? number + 1 : number);
    Write(" (SIG");
    Write(sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
    Write("); the call stack, innermost first (addr2line -f -C -e <program> <+offset>):\n");
    void* frames[kDeepestFrames];
    backtrace_symbols_fd(frames, backtrace(frames, kDeepestFrames), STDERR_FILENO);
    // The handler was reset as it ran: the signal, raised again, ends the process as before.
    ::raise(signal);
}

} // namespace

bool CrashTrace::Available() {
#ifdef FRAGMORA_SANITIZED
    return false;
#else
    return true;
#endif
}

void CrashTrace::Install() {
    if (!Available())
        return;
    // backtrace() loads its unwinder on first use, which would allocate inside the handler.
    void* frame[1];
    backtrace(frame, 1);
    // A stack of its own, so that a stack overflow still gets its trace.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace engine
