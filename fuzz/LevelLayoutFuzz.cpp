// The level in progress is read back from the data dir at every start of its level, whatever a
// crash, a full disk or a hand edit left there: the reader answers with a layout or a reason, and a
// layout it accepts writes itself out as a text it reads back the same.
#include "levels/LevelLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem;
    auto layout = LevelLayout::FromText(std::string(reinterpret_cast<const char*>(data), size), problem);
    if (!layout)
        return 0;
    std::string again;
    auto copy = LevelLayout::FromText(layout->ToText(), again);
    if (!copy || copy->ToText() != layout->ToText())
        std::abort();
    return 0;
}
