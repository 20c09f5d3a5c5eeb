#pragma once

#include <string>

namespace engine {

// Opens a web address with the platform's handler (the default browser on a desktop).
class UrlOpener {
public:
    // Only http and https addresses are opened; false (with a warning logged) otherwise or when
    // the platform could not open it.
    static bool Open(const std::string& url);
};

} // namespace engine
