// Containers come from files on disk: a damaged or hostile one must read as false, never crash or
// make the reader allocate what the bytes cannot hold. What reads must survive a round trip in
// both layouts, and a body reads alike in a PZC1 and a PZC2 container.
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

bool SameContent(const PZCFile& a, const PZCFile& b) {
    return SameEntries(a.KeyValueStorage, b.KeyValueStorage) && SameEntries(a.FileStorage, b.FileStorage);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::uint8_t> container = FuzzContainer(data, size);
    engine::AesCipher cipher = FuzzCipher();
    PZCFile pzc;
    const bool read = pzc.Deserialize(container, cipher);
    if (IsFuzzBody(data, size)) {
        PZCFile twin;
        const bool twinRead = twin.Deserialize(FuzzBodyContainer(data, size, data[0] != 'A'), cipher);
        if (twinRead != read || (read && !SameContent(pzc, twin)))
            std::abort();
    }
    if (!read)
        return 0;
    for (const auto format : {PZCFile::Format::Authenticated, PZCFile::Format::Legacy}) {
        pzc.WriteFormat = format;
        PZCFile again;
        if (!again.Deserialize(pzc.Serialize(cipher), cipher) || !SameContent(pzc, again))
            std::abort();
    }
    return 0;
}
