#pragma once

#include <string>

namespace engine {

// Says a short text to the player's screen reader, where the platform has a way to reach one (the
// page: a live region that the reader speaks when its text changes); nothing elsewhere.
class ScreenReader {
public:
    static void Announce(const std::string& text);
    // The latest text announced since the start (or the last engine reset), and how many; tests.
    static const std::string& LastAnnouncement();
    static int Announcements();
};

} // namespace engine
