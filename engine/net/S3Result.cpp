/*
 * Gives each S3Outcome a fixed text. The switch has no default, so a compiler that warns about
 * unhandled enum values points out an outcome added without a name.
 */
#include "engine/net/S3Result.h"

namespace engine {

const char* S3OutcomeName(S3Outcome outcome) {
    switch (outcome) {
    case S3Outcome::Ok:
        return "ok";
    case S3Outcome::NotModified:
        return "not modified";
    case S3Outcome::NotFound:
        return "not found";
    case S3Outcome::Denied:
        return "denied";
    case S3Outcome::Unreachable:
        return "unreachable";
    case S3Outcome::TimedOut:
        return "timed out";
    case S3Outcome::ServerError:
        return "server error";
    case S3Outcome::TooLarge:
        return "too large";
    case S3Outcome::Cancelled:
        return "cancelled";
    case S3Outcome::NotConfigured:
        return "not configured";
    // Leaves the switch for the shared return, which also catches a value outside the enum.
    case S3Outcome::Failed:
        break;
    }
    return "failed";
}

} // namespace engine
