/*
 * Desktop answers: tasks launch asynchronously on threads, never deferred.
 */
#include "engine/platform/Concurrency.h"

namespace engine {

std::launch Concurrency::AsyncLaunch() {
    return std::launch::async;
}

bool Concurrency::HasThreads() {
    return true;
}

} // namespace engine
