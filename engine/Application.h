#pragma once

#include <functional>
#include <string>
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

    using PauseListener = std::function<void(bool paused)>;
    // Listeners hear each change of the app's pause: sent to the background or minimised (true),
    // back in front (false). Returns a handle for RemovePauseListener.
    static int AddPauseListener(PauseListener listener);
    static void RemovePauseListener(int handle);
    // The platform says the app was paused or resumed; a repeat of the same state changes nothing.
    static void SetPaused(bool paused);
    static bool IsPaused() { return s_Paused; }

    using SaveListener = std::function<void()>;
    // Listeners write what must outlast the run (the level in progress): the page was hidden, the
    // window hidden, minimised or closed, or the run ends. Returns a handle for RemoveSaveListener.
    static int AddSaveListener(SaveListener listener);
    static void RemoveSaveListener(int handle);
    // The platform or the program says that the app may end soon: every save listener runs.
    static void RequestSave();

    static void Quit() { s_QuitRequested = true; }
    static bool IsQuitRequested() { return s_QuitRequested; }
    // A failure after which the run cannot go on (the loader cannot load its next scene): logged as
    // an error; the program ends a headless run on it and exits with status 1.
    static void ReportFailure(const std::string& message);
    static bool HasFailed() { return s_Failed; }
    // Forgets hooks, pause and save listeners, the pause, the quit request and a failure; tests.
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
    static bool s_Paused;
    static std::vector<std::pair<int, PauseListener>> s_PauseListeners;
    static std::vector<std::pair<int, SaveListener>> s_SaveListeners;
    static bool s_Failed;
};

} // namespace engine
