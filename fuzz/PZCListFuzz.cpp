// fragmora-pzc list prints what a container holds: whatever the bytes, it prints or reports one
// error, and every line it prints is free of control characters.
#include "driver/FuzzContainer.h"
#include "tools/PZCTool.h"

#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::uint8_t> container = FuzzContainer(data, size);
    std::ostringstream out;
    std::string error;
    if (!PZCTool::List(container, FuzzCipher().Key(), out, error)) {
        if (error.empty() || !out.str().empty())
            std::abort();
        return 0;
    }
    for (char c : out.str())
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f)
            std::abort();
    return 0;
}
