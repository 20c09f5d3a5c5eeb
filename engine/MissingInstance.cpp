/*
 * Turns a type into its readable class name, logs which accessor found no instance of it, and
 * aborts.
 */
#include "engine/MissingInstance.h"

#include "engine/Log.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>

namespace engine {

namespace {

std::string ClassName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates the text with malloc, hence std::free; when it fails, the raw type
    // name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : type.name();
}

} // namespace

void MissingInstance::Report(const std::type_info& type, const char* accessor) {
    std::string name = ClassName(type);
    Log::Error(name + "::" + accessor + ": no " + name +
               " is live, but this caller needs one (is it missing from the scene, or not created yet?)");
    std::abort();
}

} // namespace engine
