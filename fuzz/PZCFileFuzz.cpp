// Containers come from files on disk: a damaged or hostile one must read as false, never crash or
// make the reader allocate what the bytes cannot hold. What reads must survive a round trip.
#include "driver/FuzzContainer.h"
#include "tools/PZCFile.h"

#include <cstdlib>

namespace {

template <typename Map>
bool SameEntries(const Map& a, const Map& b) {
    if (a.Count() != b.Count())
        return false;
    for (const auto& entry : a) {
        const auto* other = b.Find(entry.Key);
        if (!other || *other != entry.Value)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::uint8_t> container = FuzzContainer(data, size);
    engine::AesCipher cipher = FuzzCipher();
    PZCFile pzc;
    if (!pzc.Deserialize(container, cipher))
        return 0;
    PZCFile again;
    if (!again.Deserialize(pzc.Serialize(cipher), cipher) ||
        !SameEntries(pzc.KeyValueStorage, again.KeyValueStorage) ||
        !SameEntries(pzc.FileStorage, again.FileStorage))
        std::abort();
    return 0;
}
