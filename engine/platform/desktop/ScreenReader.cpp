#include <string>

namespace engine {

// The window offers no screen reader a text of its own.
void AnnouncePlatform(const std::string&) {}

} // namespace engine
