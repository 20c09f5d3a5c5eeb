/*
 * Loads libcurl at run time and keeps pointers to the functions the program calls. Get runs Open
 * once and hands out the one shared table, or null if any step failed, so callers must check it
 * before use and may then ask Error for the reason.
 */
#include "engine/net/desktop/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {

namespace {

// Both are touched by the single call_once in Get; read the error after Get has returned, when it
// no longer changes.
std::once_flag s_Opened;
std::string s_Error;

template <typename Function>
bool Resolve(void* library, const char* name, Function& function, std::string& error) {
    // The target type comes from the member passed in, so its declaration must match libcurl's;
    // dlsym does not check it.
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        error = std::string("libcurl lacks ") + name;
    return function != nullptr;
}

} // namespace

bool CurlLibrary::Open(std::string& error) {
    // Kept open for the rest of the run: transfers may run until the program ends.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, and building a string from null is undefined.
        const char* why = dlerror();
        error = std::string("cannot open libcurl: ") + (why ? why : "unknown error");
        return false;
    }
    CURLcode (*globalInit)(long) = nullptr;
    // Stops at the first missing function, so the error names that one. Members may then be half
    // filled, but Get does not hand out such a table.
    if (!Resolve(library, "curl_global_init", globalInit, error) ||
        !Resolve(library, "curl_easy_init", EasyInit, error) ||
        !Resolve(library, "curl_easy_setopt", EasySetopt, error) ||
        !Resolve(library, "curl_easy_perform", EasyPerform, error) ||
        !Resolve(library, "curl_easy_getinfo", EasyGetinfo, error) ||
        !Resolve(library, "curl_easy_cleanup", EasyCleanup, error) ||
        !Resolve(library, "curl_easy_strerror", EasyStrerror, error) ||
        !Resolve(library, "curl_slist_append", SlistAppend, error) ||
        !Resolve(library, "curl_slist_free_all", SlistFreeAll, error))
        return false;
    // Must succeed before the first EasyInit; it comes last so that nothing is set up when a
    // function is missing.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = "libcurl's global set-up failed";
        return false;
    }
    return true;
}

const CurlLibrary* CurlLibrary::Get() {
    static CurlLibrary library;
    static bool opened = false;
    // Later callers wait for the first one to finish. A failure is final: the next call returns
    // null without trying again.
    std::call_once(s_Opened, [] { opened = library.Open(s_Error); });
    return opened ? &library : nullptr;
}

const std::string& CurlLibrary::Error() {
    return s_Error;
}

} // namespace engine
