/*
 * Checks an address's scheme before handing it to SDL, and logs a warning on refusal or failure.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/Log.h"

#include <SDL.h>

namespace engine {

bool UrlOpener::Open(const std::string& url) {
    // Searching back from position 0 matches only a prefix, case included.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("Not opening \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("Cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

} // namespace engine
