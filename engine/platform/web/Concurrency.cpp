#include "engine/platform/Concurrency.h"

namespace engine {

// A page's threads need cross-origin isolation, which a plain static host does not give.
std::launch Concurrency::AsyncLaunch() {
    return std::launch::deferred;
}

bool Concurrency::HasThreads() {
    return false;
}

} // namespace engine
