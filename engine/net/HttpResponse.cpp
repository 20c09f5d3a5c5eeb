/*
 * Turns a transport error into short text for messages and looks up response headers by name.
 */
#include "engine/net/HttpResponse.h"

namespace engine {

const char* HttpErrorName(HttpError error) {
    switch (error) {
    case HttpError::None:
        return "none";
    case HttpError::CouldNotConnect:
        return "unreachable";
    case HttpError::TimedOut:
        return "timed out";
    case HttpError::TooLarge:
        return "response too large";
    case HttpError::Cancelled:
        return "cancelled";
    case HttpError::Tls:
        return "TLS failure";
    case HttpError::Other:
        break;
    }
    return "failed";
}

// The match is exact, so "ETag" finds nothing where "etag" does; an absent header and an empty one
// both give "".
std::string HttpResponse::Header(const std::string& lowerCaseName) const {
    auto found = Headers.find(lowerCaseName);
    return found == Headers.end() ? std::string() : found->second;
}

} // namespace engine
