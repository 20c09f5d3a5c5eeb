// The remote configuration comes from the bucket as it is: whatever its bytes, the reader answers
// with values or a reason, and every value it answers with reads back through the accessors.
#include "services/RemoteConfigClient.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = RemoteConfigClient::Parse(std::string(reinterpret_cast<const char*>(data), size));
    auto* values = std::get_if<0>(&parsed);
    if (!values)
        return 0;
    RemoteConfigClient client(nullptr, "config/remote.json");
    client.SetDefaultsAsync(*values, nullptr);
    for (const auto& entry : *values) {
        client.GetString(entry.first);
        try {
            client.GetInt64(entry.first);
            client.GetDouble(entry.first);
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
