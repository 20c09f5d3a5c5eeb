#pragma once

#include "core/GeneratorFragment.h"
#include "engine/OrderedMap.h"
#include "engine/Random.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Cuts a board into fragments at random: starts from one fragment per cell and keeps merging a
// fragment with one of its smallest neighbours, never beyond a largest size, until few enough
// fragments remain. Made for one generation and then dropped.
class BoardCombiner {
public:
    using FragmentPtr = std::shared_ptr<GeneratorFragment>;

    BoardCombiner(int width, int height) : m_Width(width), m_Height(height) {}

    // The fragments after the latest merge, in board-scan order: empty when no merge was allowed
    // in all passes; none (with an error in the log) when the chosen fragment had no neighbour.
    std::optional<std::vector<GeneratorFragment>>
    CombineTiles(int requestedTilesCount, int percentForMergingSmallest, int maxTileSize);
    // The distinct fragments in the order a row-by-row scan of the board first meets them.
    std::vector<FragmentPtr> GatherFragments() const;
    // The main fragment absorbs the other one's cells.
    void MergeFragments(const FragmentPtr& mainFragment, const FragmentPtr& fragmentToRemove);
    // The fragment holding the cell, or the default when the board has no such cell.
    FragmentPtr GetFragmentForCoordinatesOrDefault(int posX, int posY,
                                                   const FragmentPtr& defaultFragment) const;
    // The distinct fragments edge-adjacent to the fragment, in first-seen order.
    std::vector<FragmentPtr> FindAllNeighbours(const FragmentPtr& fragment) const;
    // A smallest fragment, or the fragment of a random cell (larger ones being likelier).
    FragmentPtr FindNextToMerge(bool findSmallest) const;

    // Swaps each element with one drawn from the whole list (not Fisher-Yates: this game's shuffle).
    template <typename T>
    static void RandomizeListInPlace(std::vector<T>& list) {
        int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i)
            std::swap(list[static_cast<size_t>(i)],
                      list[static_cast<size_t>(engine::Random::Range(0, count))]);
    }

private:
    void FillWithSingleCells();

    int m_Width;
    int m_Height;
    engine::OrderedMap<int, FragmentPtr> m_PosToFragment;
};
