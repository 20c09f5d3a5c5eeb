// A translation catalogue is a file in the assets folder, which a player or a packager may replace;
// whatever its bytes, reading it must stay within them and leave a catalogue that answers.
#include "engine/MessageCatalog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::MessageCatalog catalog;
    const bool loaded = catalog.Load(std::span<const std::uint8_t>(data, size));
    if (!loaded && catalog.Size() != 0)
        std::abort();
    catalog.Find("Next level");
    catalog.Find("");
    return 0;
}
