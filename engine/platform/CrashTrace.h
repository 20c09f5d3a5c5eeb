#pragma once

namespace engine {

// On a fatal signal (a crash, or an abort such as the allocator's "corrupted ..." check) writes the
// signal and the call stack to stderr, then lets the process end as it would have: a crash seen once
// in a long test run or on a player's machine then says where it happened. The page has none: the
// browser reports a trap with its own stack.
class CrashTrace {
public:
    static void Install();
    // False in sanitizer builds, whose own reports say more and whose handlers stay.
    static bool Available();
};

} // namespace engine
