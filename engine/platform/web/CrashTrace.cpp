#include "engine/platform/CrashTrace.h"

namespace engine {

// The browser prints a trap with its stack in the console.
void CrashTrace::Install() {}

bool CrashTrace::Available() {
    return false;
}

} // namespace engine
