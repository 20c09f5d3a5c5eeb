#pragma once

#include <filesystem>

namespace engine {

// Where the program keeps the user's files, as the XDG base directory rules place them: saved
// progress and preferences in the data dir, what is only state (the level in progress, logs) in the
// state dir. The program sets both at start; a part of the game that writes a state file asks here.
class UserDirectories {
public:
    // $XDG_DATA_HOME/<app>, else ~/.local/share/<app> (a relative XDG path is ignored, as the
    // rules ask; with no home at all, .<app> in the working folder).
    static std::filesystem::path DefaultData(const char* app);
    // $XDG_STATE_HOME/<app>, else ~/.local/state/<app>.
    static std::filesystem::path DefaultState(const char* app);

    static void Set(std::filesystem::path data, std::filesystem::path state);
    // Empty until set. The state dir is made on first use: see MakeState.
    static const std::filesystem::path& Data();
    static const std::filesystem::path& State();
    // Makes the state dir (readable by the user only) if it is missing and drops the leftovers of
    // killed writes; false when it cannot be made.
    static bool MakeState();

private:
    static std::filesystem::path FromEnvironment(const char* variable, const char* belowHome,
                                                 const char* app);
};

} // namespace engine
