#pragma once

#include <functional>
#include <vector>

union SDL_Event;

namespace engine {

// The window's event queue, drained once a frame. Each SDL event first reaches the input layer
// (touches, mouse, wheel, keys) and typed text, then every listener (window changes), in the order
// SDL delivers them. Engine-internal.
class WindowEvents {
public:
    using Listener = std::function<void(const SDL_Event&)>;

    // Returns a handle for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int handle);
    // Polls SDL until its queue is empty, handing each event to the listeners; a listener removed
    // meanwhile hears nothing more.
    static void Pump();
    // Hands one event to input, text input and the listeners, as Pump does.
    static void Dispatch(const SDL_Event& event);

private:
    struct Entry {
        int Handle;
        Listener Run;
    };
    static std::vector<Entry> s_Listeners;
    static int s_NextHandle;
};

} // namespace engine
