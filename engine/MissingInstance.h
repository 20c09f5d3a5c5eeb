#pragma once

#include <typeinfo>

namespace engine {

// The report of a singleton that a caller needs but that is not live.
class MissingInstance {
public:
    // Logs an error that names the class and the accessor, then stops the program: carrying on
    // would follow a null pointer.
    [[noreturn]] static void Report(const std::type_info& type, const char* accessor);
};

} // namespace engine
