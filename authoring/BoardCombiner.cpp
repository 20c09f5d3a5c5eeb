/*
 * Grows fragments by repeated merging over a map from cell key to shared fragment, in which all
 * cells of one fragment point to the same object. A pass of CombineTiles draws a fragment, gathers
 * its neighbours, absorbs the smallest if the size limit allows, and recounts. The map must be
 * filled with single cells first, because the later steps work from it.
 */
#include "authoring/BoardCombiner.h"

#include "engine/Log.h"

#include <algorithm>

namespace {

// A refused merge changes nothing, so this bound ends a search in which no pair fits the size
// limit.
constexpr int kMaxPasses = 10000;

int Hash(int x, int y) {
    // Column 3, row 7 gives 307, which / 100 and % 100 split again. Rows must stay below 100, or
    // two cells would share a key.
    return x * 100 + y;
}

void SortBySize(std::vector<BoardCombiner::FragmentPtr>& list) {
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a->TileCount() < b->TileCount(); });
}

} // namespace

std::optional<std::vector<GeneratorFragment>>
BoardCombiner::CombineTiles(int requestedTilesCount, int percentForMergingSmallest, int maxTileSize) {
    FillWithSingleCells();
    std::vector<FragmentPtr> result;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool findSmallest = engine::Random::Range(0, 100) < percentForMergingSmallest;
        FragmentPtr fragment = FindNextToMerge(findSmallest);
        std::vector<FragmentPtr> neighbours;
        if (fragment)
            neighbours = FindAllNeighbours(fragment);
        if (neighbours.empty()) {
            engine::Log::Error(
                "Fragment generation stopped: the chosen fragment has no neighbour to merge with");
            return std::nullopt;
        }
        RandomizeListInPlace(neighbours);
        SortBySize(neighbours);
        // The smallest neighbour comes first, so if it is too large they all are: 4 cells plus 3
        // against a limit of 6 uses up the pass without a merge.
        if (neighbours[0]->TileCount() + fragment->TileCount() > maxTileSize)
            continue;
        MergeFragments(fragment, neighbours[0]);
        result = GatherFragments();
        if (static_cast<int>(result.size()) <= requestedTilesCount)
            break;
    }
    std::vector<GeneratorFragment> fragments;
    fragments.reserve(result.size());
    for (const FragmentPtr& fragment : result)
        fragments.push_back(*fragment);
    return fragments;
}

void BoardCombiner::FillWithSingleCells() {
    m_PosToFragment.Clear();
    // Inserting row by row sets the order in which GatherFragments meets the cells.
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x) {
            auto fragment = std::make_shared<GeneratorFragment>();
            fragment->AddTile(Hash(x, y));
            m_PosToFragment.Set(Hash(x, y), fragment);
        }
}

std::vector<BoardCombiner::FragmentPtr> BoardCombiner::GatherFragments() const {
    std::vector<FragmentPtr> fragments;
    for (const auto& entry : m_PosToFragment)
        if (std::find(fragments.begin(), fragments.end(), entry.Value) == fragments.end())
            fragments.push_back(entry.Value);
    return fragments;
}

void BoardCombiner::MergeFragments(const FragmentPtr& mainFragment, const FragmentPtr& fragmentToRemove) {
    mainFragment->IncludeFragment(*fragmentToRemove);
    // Without this the absorbed cells would still lead to the old fragment, which would go on
    // being counted and drawn.
    for (int pos : fragmentToRemove->IncludedTiles.Keys())
        m_PosToFragment.Set(pos, mainFragment);
}

BoardCombiner::FragmentPtr
BoardCombiner::GetFragmentForCoordinatesOrDefault(int posX, int posY,
                                                  const FragmentPtr& defaultFragment) const {
    const FragmentPtr* found = m_PosToFragment.Find(Hash(posX, posY));
    return found ? *found : defaultFragment;
}

std::vector<BoardCombiner::FragmentPtr> BoardCombiner::FindAllNeighbours(const FragmentPtr& fragment) const {
    // The fragment goes in first so that its own cells, and off-board ones that default to it,
    // count as already seen; it is removed at the end.
    std::vector<FragmentPtr> seen{fragment};
    auto add = [&](const FragmentPtr& candidate) {
        if (std::find(seen.begin(), seen.end(), candidate) == seen.end())
            seen.push_back(candidate);
    };
    for (int h : fragment->IncludedTiles.Keys()) {
        int x = h / 100, y = h % 100;
        add(GetFragmentForCoordinatesOrDefault(x + 1, y, fragment));
        add(GetFragmentForCoordinatesOrDefault(x - 1, y, fragment));
        add(GetFragmentForCoordinatesOrDefault(x, y + 1, fragment));
        add(GetFragmentForCoordinatesOrDefault(x, y - 1, fragment));
    }
    seen.erase(seen.begin());
    return seen;
}

BoardCombiner::FragmentPtr BoardCombiner::FindNextToMerge(bool findSmallest) const {
    std::vector<FragmentPtr> list = m_PosToFragment.Values();
    // The list has one entry per cell, so a fragment of 6 cells appears six times. Shuffling
    // before the sort also varies which of several equally small fragments comes first.
    RandomizeListInPlace(list);
    if (findSmallest)
        SortBySize(list);
    return list.empty() ? nullptr : list[0];
}
