/*
 * Works out per-user data and state directories from the environment and holds the pair in use.
 * The default functions only return a path; Set stores the chosen ones, and must come before
 * MakeState can create anything.
 */
#include "engine/UserDirectories.h"

#include "engine/AtomicFile.h"
#include "engine/EngineState.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace engine {

namespace {

std::filesystem::path s_Data;
std::filesystem::path s_State;

const bool s_ResetRegistered = EngineState::AddReset([] {
    s_Data.clear();
    s_State.clear();
});

} // namespace

std::filesystem::path UserDirectories::FromEnvironment(const char* variable, const char* belowHome,
                                                       const char* app) {
    const char* xdg = std::getenv(variable);
    // Only an absolute path is accepted; an unset, empty or relative value falls through to the
    // home directory.
    if (xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / app;
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        // When HOME is unset or empty, the home directory comes from the user database.
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir && user->pw_dir[0] ? user->pw_dir : nullptr;
    }
    if (!home)
        return std::filesystem::current_path() / (std::string(".") + app);
    return std::filesystem::path(home) / belowHome / app;
}

std::filesystem::path UserDirectories::DefaultData(const char* app) {
    return FromEnvironment("XDG_DATA_HOME", ".local/share", app);
}

std::filesystem::path UserDirectories::DefaultState(const char* app) {
    return FromEnvironment("XDG_STATE_HOME", ".local/state", app);
}

void UserDirectories::Set(std::filesystem::path data, std::filesystem::path state) {
    s_Data = std::move(data);
    s_State = std::move(state);
}

const std::filesystem::path& UserDirectories::Data() {
    return s_Data;
}

const std::filesystem::path& UserDirectories::State() {
    return s_State;
}

bool UserDirectories::MakeState() {
    if (s_State.empty())
        return false;
    std::error_code ec;
    // Permissions are narrowed to the owner only for a directory created here; an existing one
    // keeps its own.
    if (!std::filesystem::is_directory(s_State, ec)) {
        std::filesystem::create_directories(s_State, ec);
        if (ec)
            return false;
        std::filesystem::permissions(s_State, std::filesystem::perms::owner_all, ec);
    }
    AtomicFile::RemoveLeftovers(s_State);
    return true;
}

} // namespace engine
