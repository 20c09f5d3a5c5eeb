#include "engine/platform/CrashTrace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

[[noreturn]] void AbortLikeTheAllocator() {
    engine::CrashTrace::Install();
    std::abort();
}

void FollowANullPointer() {
    engine::CrashTrace::Install();
    volatile int* nothing = nullptr;
    *nothing = 1;
}

} // namespace

// The trace names the signal and at least the frame that crashed, and the process still ends by it.
TEST(CrashTraceDeathTest, AFatalSignalWritesItsNameAndTheStackThenEndsTheProcessByIt) {
    if (!engine::CrashTrace::Available())
        GTEST_SKIP() << "sanitizer builds keep their own handlers";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AbortLikeTheAllocator(), testing::KilledBySignal(SIGABRT),
                "fatal signal 6 \\(SIGABRT\\); the call stack.*\n.*fragmora_tests");
    EXPECT_EXIT(FollowANullPointer(), testing::KilledBySignal(SIGSEGV),
                "fatal signal 11 \\(SIGSEGV\\); the call stack.*\n.*fragmora_tests");
}
