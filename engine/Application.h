#pragma once

#include <functional>
#include <vector>

namespace engine {

// The one frame loop, shared by the window and headless builds. Tick runs one frame in the order
// that engine/README.md lists; platform modules (input, rendering, audio) hook into their phase.
class Application {
public:
    enum class Phase { BeforeUpdate, Render, AfterFrame };
    using Hook = std::function<void()>;

    // Runs one frame lasting unscaledDelta seconds.
    static void Tick(float unscaledDelta);
    static int AddHook(Phase phase, Hook hook);
    static void RemoveHook(int handle);

    static void Quit() { s_QuitRequested = true; }
    static bool IsQuitRequested() { return s_QuitRequested; }
    // Forgets hooks and the quit request; tests.
    static void Reset();

private:
    static void RunHooks(Phase phase);

    struct Entry {
        int Handle;
        Phase When;
        Hook Run;
    };
    static std::vector<Entry> s_Hooks;
    static int s_NextHandle;
    static bool s_QuitRequested;
};

} // namespace engine
