#pragma once

#include "engine/OrderedMap.h"
#include "engine/Ref.h"

#include <vector>

namespace engine {

// The live targets of a map's references, in the map's order; destroyed ones are skipped.
template <typename K, typename T>
std::vector<T*> LiveValues(const OrderedMap<K, Ref<T>>& map) {
    std::vector<T*> live;
    live.reserve(static_cast<size_t>(map.Count()));
    for (const auto& entry : map)
        if (T* target = entry.Value.Get())
            live.push_back(target);
    return live;
}

template <typename T, typename V>
std::vector<T*> LiveKeys(const OrderedMap<Ref<T>, V>& map) {
    std::vector<T*> live;
    live.reserve(static_cast<size_t>(map.Count()));
    for (const auto& entry : map)
        if (T* target = entry.Key.Get())
            live.push_back(target);
    return live;
}

} // namespace engine
