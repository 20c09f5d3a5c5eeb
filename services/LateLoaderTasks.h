#pragma once

#include "core/LoadingTask.h"

#include <memory>

// The loading sequence as a service sees it: a task that holds the game scene back until the
// service reports it done. The loading controller listens; without one there is nothing to hold.
class LateLoaderTasks {
public:
    virtual ~LateLoaderTasks() = default;
    // A new task, or none when the loading sequence has ended.
    virtual std::shared_ptr<LoadingTask> AddTask(bool isRequired) = 0;
};
