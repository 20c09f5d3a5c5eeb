#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One HTTP request as the client sends it, signed already where it needs to be (SigV4Signer).
// Nothing waits for ever: both timeouts always apply.
struct HttpRequest {
    std::string Method = "GET"; // GET, HEAD, PUT, DELETE
    std::string Url;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    // A longer response body fails the request with HttpError::TooLarge.
    size_t MaxResponseBytes = 1 << 20;
    long ConnectTimeoutMs = 5000;
    long TotalTimeoutMs = 20000;
};

} // namespace engine
