/*
 * Checks the arithmetic between board cells and points in the plane: cell to centre, point to
 * cell, and the board's rectangle under a scale and an offset. Cells are one unit wide and the
 * board is centred on its root, so even sizes put centres on half units.
 */
#include "core/BoardGeometry.h"

#include <gtest/gtest.h>

using engine::Vector3;

namespace {

// Compares by component with a tolerance of a few float steps, so a failure names the axis.
void ExpectVector(Vector3 actual, Vector3 expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

} // namespace

TEST(BoardGeometryTest, CellCentresAreCentredOnTheRoot) {
    struct Case {
        BoardGeometry Board;
        int X, Y;
        Vector3 Centre;
    };
    // A centre is the index less half of size minus one: column 0 of 4 lies at 0 - 1.5 = -1.5.
    for (const Case& c :
         {Case{{5, 5}, 0, 0, {-2, -2, 0}}, Case{{5, 5}, 4, 4, {2, 2, 0}}, Case{{5, 5}, 2, 2, {0, 0, 0}},
          Case{{4, 3}, 0, 0, {-1.5f, -1, 0}}, Case{{4, 3}, 3, 2, {1.5f, 1, 0}}}) {
        SCOPED_TRACE(testing::Message()
                     << c.Board.SizeX << "x" << c.Board.SizeY << " cell " << c.X << "," << c.Y);
        ExpectVector(c.Board.CellCentre(c.X, c.Y), c.Centre);
    }
}

// On a 5 x 5 board from (-2.5, -2.5) to (2.5, 2.5); half-way points go to the even cell.
TEST(BoardGeometryTest, APointGoesToTheCellItIsOver) {
    struct Case {
        Vector3 Point;
        int X, Y;
    };
    BoardGeometry board{5, 5};
    // With five columns the index is x + 2 rounded: -1.5 gives 0.5 and goes to 0, -0.5 gives 1.5
    // and goes to 2. Points outside aren't clamped, so -3 yields -1 and 3 yields 5.
    for (const Case& c : {Case{{-2, -2}, 0, 0}, Case{{2, 2}, 4, 4}, Case{{-1.6f, 0.4f}, 0, 2},
                          Case{{-1.5f, -1.5f}, 0, 0}, Case{{-0.5f, 0.5f}, 2, 2}, Case{{-3, 3}, -1, 5}}) {
        SCOPED_TRACE(testing::Message() << "point " << c.Point.x << "," << c.Point.y);
        // No case expects 99, so an output left unwritten fails.
        int x = 99, y = 99;
        board.CellOfPoint(c.Point, {-2.5f, -2.5f, 0}, {2.5f, 2.5f, 0}, 1, x, y);
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, c.Y);
    }
}

TEST(BoardGeometryTest, TheRectangleFollowsScaleAndOffsetInThePlane) {
    struct Case {
        BoardGeometry Board;
        float Scale;
        Vector3 Offset;
        Vector3 Min, Max;
    };
    // In the second case half the size is 5 x 2 / 2 = 5, shifted by (1, -1) to -4 … 6 and -6 … 4.
    // The offset's z of 7 is dropped.
    for (const Case& c : {Case{{5, 5}, 1, {}, {-2.5f, -2.5f, 0}, {2.5f, 2.5f, 0}},
                          Case{{5, 5}, 2, {1, -1, 7}, {-4, -6, 0}, {6, 4, 0}},
                          Case{{2, 3}, 0.5f, {}, {-0.5f, -0.75f, 0}, {0.5f, 0.75f, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.Board.SizeX << "x" << c.Board.SizeY << " scale " << c.Scale);
        engine::Box3 box = c.Board.RectangleUnderZoom(c.Scale, c.Offset);
        ExpectVector(box.Min, c.Min);
        ExpectVector(box.Max, c.Max);
    }
}

TEST(BoardGeometryTest, ABoardWithoutCellsKeepsTheFarBounds) {
    // With no cell to enclose, the minimum stays above the maximum, so callers can't treat the
    // result as an ordinary rectangle.
    engine::Box3 box = BoardGeometry{0, 0}.RectangleUnderZoom(1, {});
    ExpectVector(box.Min, {engine::Box3::Far, engine::Box3::Far, engine::Box3::Far});
    ExpectVector(box.Max, {-engine::Box3::Far, -engine::Box3::Far, -engine::Box3::Far});
}
