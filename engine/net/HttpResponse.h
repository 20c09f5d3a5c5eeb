#pragma once

#include <map>
#include <string>

namespace engine {

// Why a request got no HTTP answer; None when it did (whatever its status code).
enum class HttpError { None, CouldNotConnect, TimedOut, TooLarge, Cancelled, Tls, Other };

const char* HttpErrorName(HttpError error);

struct HttpResponse {
    HttpError Error = HttpError::None;
    long Status = 0;
    // Header names in lower case.
    std::map<std::string, std::string> Headers;
    std::string Body;
    // What went wrong, for the log; never carries credentials.
    std::string Message;

    bool Answered() const { return Error == HttpError::None; }
    std::string Header(const std::string& lowerCaseName) const;
};

} // namespace engine
