/*
 * Implements a hash map with a repeatable order of enumeration. Entries sit in a vector of
 * optional slots, an index maps each key to its slot, and a free list remembers the slots that
 * removals emptied. Set, Remove and Clear must keep the three in step: a slot is either filled and
 * named by the index, or empty and on the free list once. Iterators walk the slots and skip the
 * empty ones, so slot order is the order seen.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// A map that enumerates in insertion order, where an entry added after a removal takes the place of
// the most recently removed entry (slots are reused last-freed first). Every map the game enumerates
// is one of these, so orders of iteration are the same everywhere. K needs std::hash and ==.
template <typename K, typename V>
class OrderedMap {
public:
    struct Entry {
        // Iteration hands out the entry by reference; changing Key there would leave the index
        // filed under the old key.
        K Key;
        V Value;
    };

    template <bool Const>
    class Iterator {
    public:
        using Slots = std::conditional_t<Const, const std::vector<std::optional<Entry>>,
                                         std::vector<std::optional<Entry>>>;
        using value_type = Entry;
        using reference = std::conditional_t<Const, const Entry&, Entry&>;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        Iterator() = default;
        Iterator(Slots* slots, size_t index) : m_Slots(slots), m_Index(index) { SkipFree(); }
        reference operator*() const { return *(*m_Slots)[m_Index]; }
        auto* operator->() const { return &*(*m_Slots)[m_Index]; }
        Iterator& operator++() {
            ++m_Index;
            SkipFree();
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        // Compares positions alone, so both iterators must come from the same map.
        bool operator==(const Iterator& other) const { return m_Index == other.m_Index; }

    private:
        void SkipFree() {
            while (m_Slots && m_Index < m_Slots->size() && !(*m_Slots)[m_Index])
                ++m_Index;
        }
        Slots* m_Slots = nullptr;
        size_t m_Index = 0;
    };

    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    // Inserts or replaces; a replaced entry keeps its place.
    void Set(const K& key, V value) {
        if (auto found = m_Index.find(key); found != m_Index.end()) {
            m_Slots[found->second]->Value = std::move(value);
            return;
        }
        size_t slot;
        if (!m_Free.empty()) {
            // After A, B, C and the removal of A then C, the free list is 0, 2: D takes slot 2 and
            // E slot 0, so the order is E, B, D.
            slot = m_Free.back();
            m_Free.pop_back();
            m_Slots[slot].emplace(Entry{key, std::move(value)});
        } else {
            slot = m_Slots.size();
            m_Slots.emplace_back(Entry{key, std::move(value)});
        }
        m_Index.emplace(key, slot);
    }

    bool Remove(const K& key) {
        auto found = m_Index.find(key);
        if (found == m_Index.end())
            return false;
        // The slot is emptied, not erased, so the other indices stay valid and a loop may remove
        // its current entry and step on. From here key may dangle, if it referred to that entry,
        // hence the erase by iterator.
        m_Slots[found->second].reset();
        m_Free.push_back(found->second);
        m_Index.erase(found);
        return true;
    }

    // The pointer lasts until the entry is removed or the map cleared, or until a Set that appends
    // a slot, which may move the entries.
    V* Find(const K& key) {
        auto found = m_Index.find(key);
        return found == m_Index.end() ? nullptr : &m_Slots[found->second]->Value;
    }
    const V* Find(const K& key) const {
        auto found = m_Index.find(key);
        return found == m_Index.end() ? nullptr : &m_Slots[found->second]->Value;
    }
    bool Contains(const K& key) const { return m_Index.contains(key); }

    void Clear() {
        m_Slots.clear();
        m_Free.clear();
        m_Index.clear();
    }
    // Counts the index, as the slots include empty ones.
    int Count() const { return static_cast<int>(m_Index.size()); }
    bool Empty() const { return m_Index.empty(); }

    // The keys in enumeration order.
    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(m_Index.size());
        for (const auto& entry : *this)
            keys.push_back(entry.Key);
        return keys;
    }
    // The values in enumeration order.
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(m_Index.size());
        for (const auto& entry : *this)
            values.push_back(entry.Value);
        return values;
    }

    iterator begin() { return iterator(&m_Slots, 0); }
    iterator end() { return iterator(&m_Slots, m_Slots.size()); }
    const_iterator begin() const { return const_iterator(&m_Slots, 0); }
    const_iterator end() const { return const_iterator(&m_Slots, m_Slots.size()); }

private:
    std::vector<std::optional<Entry>> m_Slots;
    std::vector<size_t> m_Free;
    std::unordered_map<K, size_t> m_Index;
};

} // namespace engine
