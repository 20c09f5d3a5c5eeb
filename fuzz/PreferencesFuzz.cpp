// The preference file is read back from disk on every start, whatever a crash or a hand edit left there.
#include "engine/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Preferences::Load(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
