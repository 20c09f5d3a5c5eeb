#include "engine/platform/PageProbe.h"

#include <emscripten.h>

#include <string>

// The page's tests read the state of play through Module.ccall('fragmora_state', 'string').
extern "C" EMSCRIPTEN_KEEPALIVE const char* fragmora_state() {
    static std::string state;
    state = engine::PageProbe::State();
    return state.c_str();
}
