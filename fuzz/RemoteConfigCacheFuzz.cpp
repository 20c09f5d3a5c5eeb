// The values of the last fetch are read back from the data dir at every start, whatever a crash,
// a full disk or a hand edit left there: the reader answers with an entry, none, or a reason, and
// every value of an entry reads back through the client's accessors.
#include "services/RemoteConfigCache.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem;
    auto entry = RemoteConfigCache::FromText(std::string(reinterpret_cast<const char*>(data), size),
                                             "config/remote.json", problem);
    if (!entry)
        return 0;
    RemoteConfigClient client(nullptr, "config/remote.json");
    client.SetDefaultsAsync(entry->Values, nullptr);
    for (const auto& value : entry->Values) {
        client.GetString(value.first);
        try {
            client.GetInt64(value.first);
            client.GetDouble(value.first);
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
