#pragma once

#include "engine/net/S3Result.h"

// The outcome of the cloud services' dependency check (a signed HEAD of the configuration object).
enum class CloudServiceStatus {
    Pending,
    Available,
    NotConfigured,
    Unreachable,
    Denied,
    TimedOut,
    Unavailable
};

// "pending", "available", "not configured", "unreachable", "denied", "timed out", "unavailable".
const char* CloudServiceStatusName(CloudServiceStatus status);
// What a check that ended so means for the services.
CloudServiceStatus CloudServiceStatusOf(engine::S3Outcome outcome);
