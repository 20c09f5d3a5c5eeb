/*
 * Keeps the latest text and a running count for every announcement, then passes the text to the
 * platform's own function; an engine reset clears both.
 */
#include "engine/platform/ScreenReader.h"

#include "engine/EngineState.h"

namespace engine {

namespace {

std::string s_Last;
int s_Count = 0;
[[maybe_unused]] const bool kResetRegistered = EngineState::AddReset([] {
    s_Last.clear();
    s_Count = 0;
});

} // namespace

// What the platform does with a text (engine/platform/desktop/, engine/platform/web/).
void AnnouncePlatform(const std::string& text);

void ScreenReader::Announce(const std::string& text) {
    // An empty text is neither counted nor passed on, so the last announcement stays.
    if (text.empty())
        return;
    s_Last = text;
    ++s_Count;
    AnnouncePlatform(text);
}

const std::string& ScreenReader::LastAnnouncement() {
    return s_Last;
}

int ScreenReader::Announcements() {
    return s_Count;
}

} // namespace engine
