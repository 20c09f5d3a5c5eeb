#pragma once

#include <string>

namespace engine {

// How an S3 request ended.
enum class S3Outcome {
    Ok,
    NotModified,   // a conditional GET whose object still has the given ETag
    NotFound,      // 404
    Denied,        // 401 or 403: wrong keys or no permission
    Unreachable,   // no connection, or it broke before an answer
    TimedOut,      // the connect or total timeout ran out
    ServerError,   // any other HTTP status
    TooLarge,      // the body was larger than the request allowed
    Cancelled,     // the client shut down
    NotConfigured, // no endpoint, bucket or credentials
    Failed         // TLS or other transport failure
};

// The outcome's name as logs and the state dump show it: "ok", "not modified", "not found",
// "denied", "unreachable", "timed out", "server error", "too large", "cancelled", "not configured",
// "failed".
const char* S3OutcomeName(S3Outcome outcome);

struct S3Result {
    S3Outcome Outcome = S3Outcome::Failed;
    long Status = 0; // the HTTP status, 0 without an answer
    // The stored object's ETag without quotes: for a single-part upload the MD5 of its bytes in hex.
    std::string ETag;
    std::string Body;
    // For the log: the store's error code and message, or the transport failure.
    std::string Message;

    bool Ok() const { return Outcome == S3Outcome::Ok; }
};

} // namespace engine
