/*
 * Hands out a description of the program's state as text, made afresh by the registered provider
 * at each call.
 */
#include "engine/platform/PageProbe.h"

#include "engine/EngineState.h"

namespace engine {

namespace {

std::function<std::string()>& Provider() {
    static std::function<std::string()> provider;
    return provider;
}

[[maybe_unused]] const bool kResetRegistered = EngineState::AddReset([] { Provider() = nullptr; });

} // namespace

void PageProbe::SetStateProvider(std::function<std::string()> provider) {
    Provider() = std::move(provider);
}

std::string PageProbe::State() {
    // Without a provider the answer is an empty JSON object.
    return Provider() ? Provider()() : std::string("{}");
}

} // namespace engine
