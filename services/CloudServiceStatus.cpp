/*
 * Turns the outcome of a store request into the status the services work with, and a status into
 * fixed text for display. Both functions are plain switches without shared state, so the HTTP
 * client's worker thread can call them as well as the main thread.
 */
#include "services/CloudServiceStatus.h"

const char* CloudServiceStatusName(CloudServiceStatus status) {
    switch (status) {
    case CloudServiceStatus::Pending:
        return "pending";
    case CloudServiceStatus::Available:
        return "available";
    case CloudServiceStatus::NotConfigured:
        return "not configured";
    case CloudServiceStatus::Unreachable:
        return "unreachable";
    case CloudServiceStatus::Denied:
        return "denied";
    case CloudServiceStatus::TimedOut:
        return "timed out";
    case CloudServiceStatus::Unavailable:
        break;
    }
    // Unavailable and a value outside the enumeration both end here, so the result is never null.
    return "unavailable";
}

CloudServiceStatus CloudServiceStatusOf(engine::S3Outcome outcome) {
    switch (outcome) {
    case engine::S3Outcome::Ok:
        return CloudServiceStatus::Available;
    case engine::S3Outcome::NotConfigured:
        return CloudServiceStatus::NotConfigured;
    case engine::S3Outcome::Unreachable:
        return CloudServiceStatus::Unreachable;
    case engine::S3Outcome::Denied:
        return CloudServiceStatus::Denied;
    case engine::S3Outcome::TimedOut:
        return CloudServiceStatus::TimedOut;
    // NotFound would land here too; CheckDependencies turns it into Available before it calls
    // this.
    default:
        return CloudServiceStatus::Unavailable;
    }
}
