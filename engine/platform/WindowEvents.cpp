#include "engine/platform/WindowEvents.h"

#include "engine/platform/SdlInput.h"
#include "engine/platform/TextInput.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

std::vector<WindowEvents::Entry> WindowEvents::s_Listeners;
int WindowEvents::s_NextHandle = 1;

int WindowEvents::AddListener(Listener listener) {
    s_Listeners.push_back({s_NextHandle, std::move(listener)});
    return s_NextHandle++;
}

void WindowEvents::RemoveListener(int handle) {
    std::erase_if(s_Listeners, [handle](const Entry& entry) { return entry.Handle == handle; });
}

void WindowEvents::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Dispatch(event);
}

void WindowEvents::Dispatch(const SDL_Event& event) {
    // Touches, keys and typed text take the same path as synthetic ones (Input::Post, TextInput::Post).
    SdlInput::HandleEvent(event);
    TextInput::HandleEvent(event);
    std::vector<int> handles;
    handles.reserve(s_Listeners.size());
    for (const Entry& entry : s_Listeners)
        handles.push_back(entry.Handle);
    for (int handle : handles) {
        auto found = std::find_if(s_Listeners.begin(), s_Listeners.end(),
                                  [handle](const Entry& entry) { return entry.Handle == handle; });
        if (found == s_Listeners.end())
            continue;
        // A copy: the listener may add or remove listeners while it runs.
        Listener run = found->Run;
        run(event);
    }
}

} // namespace engine
