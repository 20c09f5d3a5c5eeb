#include "authoring/CompactLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using engine::Vector2;

namespace {

// Rounding that leaves a span of exactly whole cells whole.
constexpr float kWholeCell = 1e-4f;

struct Cell {
    int x, y;
};

// A fragment's cells moved so that the one met first row by row from the bottom left is (0, 0).
struct Shape {
    std::vector<Cell> Cells;
    // Where the first met cell lies on the board.
    Cell Anchor;
    // From the leftmost tile's column to the rightmost's, relative to the first met cell: their sum.
    int Width = 0;
};

Shape ShapeOf(const std::vector<int>& hashes) {
    Shape shape;
    std::vector<Cell> cells;
    for (int hash : hashes)
        cells.push_back({hash / 100, hash % 100});
    shape.Anchor = *std::min_element(cells.begin(), cells.end(),
                                     [](Cell a, Cell b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    int left = 0, right = 0;
    for (Cell c : cells) {
        shape.Cells.push_back({c.x - shape.Anchor.x, c.y - shape.Anchor.y});
        left = std::min(left, shape.Cells.back().x), right = std::max(right, shape.Cells.back().x);
    }
    shape.Width = left + right;
    return shape;
}

// A search of one grid: at the first free cell in row order, each unplaced fragment whose first
// cell fits there, or the cell left empty while the room left still holds the tiles left.
class GridSearch {
public:
    GridSearch(const StartLayoutFit& fit, const std::vector<std::vector<int>>& cells,
               const std::vector<Shape>& shapes, int columns, int rows)
        : m_Fit(fit), m_CellLists(cells), m_Shapes(shapes), m_Columns(columns), m_Rows(rows),
          m_Taken(static_cast<size_t>(columns * rows), false), m_Owner(m_Taken.size(), -1),
          m_Offsets(shapes.size()), m_Pivots(shapes.size(), 0), m_Placed(shapes.size(), false) {
        m_Order.resize(shapes.size());
        std::iota(m_Order.begin(), m_Order.end(), 0);
        std::stable_sort(m_Order.begin(), m_Order.end(),
                         [&](size_t a, size_t b) { return shapes[a].Cells.size() > shapes[b].Cells.size(); });
        for (const Shape& shape : shapes)
            m_TilesLeft += static_cast<int>(shape.Cells.size());
    }

    std::optional<std::vector<Vector2>> Run() {
        if (Fill(0, m_Columns * m_Rows))
            return m_Result;
        return std::nullopt;
    }

private:
    bool Free(int x, int y) const {
        return x >= 0 && x < m_Columns && y >= 0 && y < m_Rows && !m_Taken[Index(x, y)];
    }
    size_t Index(int x, int y) const { return static_cast<size_t>(y * m_Columns + x); }
    void Mark(const Shape& shape, Cell at, int owner) {
        for (Cell c : shape.Cells) {
            m_Taken[Index(at.x + c.x, at.y + c.y)] = owner >= 0;
            m_Owner[Index(at.x + c.x, at.y + c.y)] = owner;
        }
    }
    // Twice the grid column of a placed fragment's pivot, the middle of its tiles.
    int Pivot(size_t piece, Cell at) const { return 2 * at.x + m_Shapes[piece].Width; }
    // Wide screens move every pivot sideways in proportion to its x: a tile that lies left of
    // another fragment's tile in its row must not belong to the fragment with the pivot further right.
    bool ApartWhenSpread(size_t piece, Cell at) const {
        const int pivot = Pivot(piece, at);
        for (Cell c : m_Shapes[piece].Cells) {
            const int x = at.x + c.x, y = at.y + c.y;
            if (x > 0 && m_Owner[Index(x - 1, y)] >= 0 &&
                m_Pivots[static_cast<size_t>(m_Owner[Index(x - 1, y)])] > pivot)
                return false;
            if (x + 1 < m_Columns && m_Owner[Index(x + 1, y)] >= 0 &&
                m_Pivots[static_cast<size_t>(m_Owner[Index(x + 1, y)])] < pivot)
                return false;
        }
        return true;
    }

    // from: the first grid cell not yet decided; room: the cells from there on still free.
    bool Fill(int from, int room) {
        if (++m_Placements > CompactLayout::kMaxPlacements)
            return false;
        while (from < m_Columns * m_Rows && m_Taken[static_cast<size_t>(from)])
            ++from;
        if (m_TilesLeft == 0)
            return Fits();
        if (from >= m_Columns * m_Rows)
            return false;
        const Cell at{from % m_Columns, from / m_Columns};
        for (size_t piece : m_Order) {
            if (m_Placed[piece])
                continue;
            const Shape& shape = m_Shapes[piece];
            if (!std::all_of(shape.Cells.begin(), shape.Cells.end(),
                             [&](Cell c) { return Free(at.x + c.x, at.y + c.y); }) ||
                !ApartWhenSpread(piece, at))
                continue;
            const int size = static_cast<int>(shape.Cells.size());
            Mark(shape, at, static_cast<int>(piece));
            m_Placed[piece] = true;
            m_Offsets[piece] = at;
            m_Pivots[piece] = Pivot(piece, at);
            m_TilesLeft -= size;
            const bool done = Fill(from + 1, room - size);
            m_TilesLeft += size;
            m_Placed[piece] = false;
            Mark(shape, at, -1);
            if (done)
                return true;
        }
        // This cell stays empty.
        if (room - 1 < m_TilesLeft)
            return false;
        m_Taken[static_cast<size_t>(from)] = true;
        const bool done = Fill(from + 1, room - 1);
        m_Taken[static_cast<size_t>(from)] = false;
        return done;
    }

    // The grid's columns centred on the board's middle, its rows anywhere: the game moves the
    // tiles' vertical middle to its height on screen.
    bool Fits() {
        const StartLayoutFit::Settings& s = m_Fit.Values;
        std::vector<StartLayoutFit::Fragment> fragments;
        std::vector<Vector2> positions;
        for (size_t i = 0; i < m_Shapes.size(); ++i) {
            const Cell grid = m_Offsets[i];
            const Cell anchor = m_Shapes[i].Anchor;
            const Vector2 position{
                static_cast<float>(grid.x - anchor.x) + static_cast<float>(s.BoardSizeX) * 0.5f - 0.5f -
                    static_cast<float>(m_Columns - 1) * 0.5f,
                static_cast<float>(grid.y - anchor.y) + static_cast<float>(s.BoardSizeY) * 0.5f - 0.5f -
                    static_cast<float>(m_Rows - 1) * 0.5f};
            positions.push_back(position);
            fragments.push_back({m_CellLists[i], position});
        }
        if (!m_Fit.Problem(fragments).empty())
            return false;
        m_Result = std::move(positions);
        return true;
    }

    const StartLayoutFit& m_Fit;
    const std::vector<std::vector<int>>& m_CellLists;
    const std::vector<Shape>& m_Shapes;
    int m_Columns, m_Rows;
    std::vector<bool> m_Taken;
    // The fragment on each grid cell, or -1.
    std::vector<int> m_Owner;
    std::vector<Cell> m_Offsets;
    std::vector<int> m_Pivots;
    std::vector<bool> m_Placed;
    std::vector<size_t> m_Order;
    int m_TilesLeft = 0;
    int m_Placements = 0;
    std::vector<Vector2> m_Result;
};

float CellSize(const StartLayoutFit::Settings& s) {
    return s.BoardScale * s.OutsideBoardScale;
}

} // namespace

int CompactLayout::Columns(const StartLayoutFit::Settings& s) {
    const float width = 2 * (s.CameraHalfHeight * StartLayoutFit::kNarrowestAspect - s.Margin);
    return std::max(0, static_cast<int>(std::floor(width / CellSize(s) + kWholeCell)));
}

// The tiles' vertical middle sits at a fixed height, so the room is twice the nearer of the board
// above it and the screen's bottom below it.
int CompactLayout::MaxRows(const StartLayoutFit::Settings& s) {
    const float middle = s.CameraCentre.y + (1 - 2 * s.CenterFragmentTilesY) * s.CameraHalfHeight;
    const float boardBottom = -0.5f * static_cast<float>(s.BoardSizeY) * s.BoardScale - s.Margin;
    const float screenBottom = s.CameraCentre.y - s.CameraHalfHeight + s.Margin;
    const float half = std::min(boardBottom - middle, middle - screenBottom);
    return std::max(0, static_cast<int>(std::floor(2 * half / CellSize(s) + kWholeCell)));
}

std::optional<std::vector<Vector2>> CompactLayout::Arrange(const StartLayoutFit& fit,
                                                           const std::vector<std::vector<int>>& cells) {
    std::vector<Shape> shapes;
    int tiles = 0;
    for (const std::vector<int>& fragment : cells) {
        if (fragment.empty())
            return std::nullopt;
        shapes.push_back(ShapeOf(fragment));
        tiles += static_cast<int>(fragment.size());
    }
    const int columns = Columns(fit.Values);
    if (shapes.empty() || columns < 1)
        return std::nullopt;
    for (int rows = (tiles + columns - 1) / columns; rows <= MaxRows(fit.Values); ++rows)
        if (auto positions = GridSearch(fit, cells, shapes, columns, rows).Run())
            return Spread(fit, cells, *positions);
    return std::nullopt;
}

// Rows that touch read as one block: the fragments move apart upwards as far as the room allows,
// each in proportion to the height of the middle of its tiles.
std::vector<Vector2> CompactLayout::Spread(const StartLayoutFit& fit,
                                           const std::vector<std::vector<int>>& cells,
                                           const std::vector<Vector2>& positions) {
    for (float factor : kSpreadFactors) {
        std::vector<StartLayoutFit::Fragment> fragments;
        for (size_t i = 0; i < cells.size(); ++i) {
            int low = 100, high = -1;
            for (int hash : cells[i])
                low = std::min(low, hash % 100), high = std::max(high, hash % 100);
            const float middle = positions[i].y + static_cast<float>(low + high) * 0.5f;
            fragments.push_back({cells[i], {positions[i].x, positions[i].y + (factor - 1) * middle}});
        }
        if (fit.Problem(fragments).empty()) {
            std::vector<Vector2> spread;
            for (const StartLayoutFit::Fragment& fragment : fragments)
                spread.push_back(fragment.Position);
            return spread;
        }
    }
    return positions;
}
