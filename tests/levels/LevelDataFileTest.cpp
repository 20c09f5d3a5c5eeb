/*
 * Tests the level text reader from line splitting through parsing to the checks on cells and
 * paths. Text goes through SplitLines, which keeps the file's line numbers, and then through
 * Parse, whose result holds either fragments and positions or one error naming the source and
 * line. A level is a count, then that many lines of cell hashes, then that many start positions.
 * Most cases sit in tables that a parameterised test runs one by one, with small helpers turning
 * results into plain vectors for comparison.
 */
#include "levels/LevelDataFile.h"
#include "engine/AssetFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using engine::Vector3;

namespace {

using Numbered = std::vector<std::pair<int, std::string>>;

// Turns each line into a pair of number and owned text, so that whole results can be compared with
// a literal list.
Numbered Split(std::string_view text) {
    Numbered result;
    for (const auto& line : LevelDataFile::SplitLines(text))
        result.emplace_back(line.Number, line.Text);
    return result;
}

struct SplitCase {
    const char* Name;
    const char* Text;
    Numbered Expected;
};

class LevelDataFileSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LevelDataFileSplitTest, DropsEmptyLinesAndKeepsFileLineNumbers) {
    EXPECT_EQ(Split(GetParam().Text), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDataFileSplitTest,
    ::testing::Values(SplitCase{"Lf", "1\n0|1\n", {{1, "1"}, {2, "0|1"}}},
                      SplitCase{"CrLf", "1\r\n0|1\r\n", {{1, "1"}, {2, "0|1"}}},
                      SplitCase{"NoFinalLineEnd", "1\n0|1", {{1, "1"}, {2, "0|1"}}},
                      SplitCase{"BlankLinesLf", "\n1\n\n\n0|1\n\n", {{2, "1"}, {5, "0|1"}}},
                      SplitCase{"BlankLinesCrLf", "\r\n1\r\n\r\n\r\n0|1\r\n\r\n", {{2, "1"}, {5, "0|1"}}},
                      SplitCase{"LoneCr", "1\r0|1\r", {{1, "1"}, {2, "0|1"}}},
                      SplitCase{"LfThenCr", "a\n\rb", {{1, "a"}, {3, "b"}}},
                      SplitCase{"Blanks", " 1 \n\t", {{1, " 1 "}, {2, "\t"}}}, SplitCase{"Empty", "", {}},
                      SplitCase{"OnlyLineEnds", "\r\n\n\r", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The source name is fixed here because the expected messages of the broken cases begin with it.
// The default board is 5 x 5.
LevelDataFile::Result ParseText(std::string_view text, int sizeX = 5, int sizeY = 5) {
    return LevelDataFile::Parse(LevelDataFile::SplitLines(text), sizeX, sizeY, "levels/test.txt");
}

// Keys are taken in the order the fragment gives them, so comparing these lists also checks that
// the order of the file is kept.
std::vector<std::vector<int>> HashesOf(const LevelDataFile::Result& result) {
    std::vector<std::vector<int>> hashes;
    for (const auto& fragment : result.Fragments)
        hashes.push_back(fragment.IncludedTiles.Keys());
    return hashes;
}

struct ValidCase {
    const char* Name;
    const char* Text;
    std::vector<std::vector<int>> Fragments;
    std::vector<Vector3> Positions;
};

class LevelDataFileValidTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(LevelDataFileValidTest, ReadsFragmentsAndPositions) {
    auto result = ParseText(GetParam().Text);
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(HashesOf(result), GetParam().Fragments);
    EXPECT_EQ(result.Positions, GetParam().Positions);
}

// Shared by the cases that differ only in line ends, blank lines or trailing text. A hash is
// column times 100 plus row, so 100 and 101 are rows 0 and 1 of column 1. The third coordinate of
// a start position stays 0.
const std::vector<std::vector<int>> kColumns = {{0, 1}, {100, 101}};
const std::vector<Vector3> kColumnStarts = {{-1.5f, 0.25f, 0}, {1.75f, -0.5f, 0}};

// Empty fields vanish before fields are counted, so "|2|||3|" is the position 2, 3. Reading stops
// after the last position: a count of 2 uses five non-empty lines, and whatever follows is not
// parsed. Repeating a hash within one line is allowed and counts once, unlike repeating it in
// another fragment.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDataFileValidTest,
    ::testing::Values(
        ValidCase{"Lf", "2\n0|1\n100|101\n-1.5|0.25\n1.75|-0.5\n", kColumns, kColumnStarts},
        ValidCase{"CrLf", "2\r\n0|1\r\n100|101\r\n-1.5|0.25\r\n1.75|-0.5\r\n", kColumns, kColumnStarts},
        ValidCase{"NoFinalLineEnd", "2\n0|1\n100|101\n-1.5|0.25\n1.75|-0.5", kColumns, kColumnStarts},
        ValidCase{"BlankLinesAnywhere", "\n\n2\n\n0|1\r\n\r\n100|101\n-1.5|0.25\n\n\n1.75|-0.5\n\n", kColumns,
                  kColumnStarts},
        ValidCase{"LinesAfterTheLastPositionIgnored",
                  "2\n0|1\n100|101\n-1.5|0.25\n1.75|-0.5\nnot|a|level\n7\n", kColumns, kColumnStarts},
        ValidCase{"EmptyFieldsDropped", "1\n3||4\n|2|||3|\n", {{3, 4}}, {{2, 3, 0}}},
        ValidCase{"ThirdPositionFieldIgnored", "1\n0\n1|2|3\n", {{0}}, {{1, 2, 0}}},
        ValidCase{"CountOnlyIsAnEmptyLevel", "0", {}, {}},
        ValidCase{"EmptyLevelIgnoresTheRest", "0\nrubbish\n", {}, {}},
        ValidCase{"BlanksAndSigns", " +1 \n +3 | 4\t\n -2 |+0.5\n", {{3, 4}}, {{-2, 0.5f, 0}}},
        ValidCase{"ExponentsAndNoFraction", "1\n0\n1e1|-2.5E-1\n", {{0}}, {{10, -0.25f, 0}}},
        ValidCase{"HashOrderKept", "1\n404|0|202\n0|0\n", {{404, 0, 202}}, {{0, 0, 0}}},
        ValidCase{"RepeatedHashInOneLineCountsOnce", "1\n3|4|3\n0|0\n", {{3, 4}}, {{0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BrokenCase {
    const char* Name;
    const char* Text;
    const char* Message;
};

class LevelDataFileBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(LevelDataFileBrokenTest, ReportsFileLineAndProblem) {
    auto result = ParseText(GetParam().Text);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Error, std::string("levels/test.txt: ") + GetParam().Message);
    // Both lists must be empty even when the error comes late. In "1\n0\n1|y\n" the fragment line
    // is good and only the position fails, yet no half-read level may reach the caller.
    EXPECT_TRUE(result.Fragments.empty());
    EXPECT_TRUE(result.Positions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDataFileBrokenTest,
    ::testing::Values(
        BrokenCase{"EmptyFile", "\n\r\n",
                   "line 1: too few lines: expected the fragment count, the file has no "
                   "non-empty lines"},
        BrokenCase{"CountNotANumber", "two\n", "line 1: the fragment count \"two\" is not an integer"},
        BrokenCase{"CountNotAnInteger", "1.5\n0\n0|0",
                   "line 1: the fragment count \"1.5\" is not an integer"},
        BrokenCase{"CountOutOfRange", "2147483648\n",
                   "line 1: the fragment count \"2147483648\" is not an integer"},
        BrokenCase{"CountBelowZero", "-1\n", "line 1: the fragment count -1 is below 0"},
        BrokenCase{"TooFewLines", "\n2\n0\n1\n0|0\n",
                   "line 2: too few lines: 2 fragments need 5 non-empty lines, the file has 4"},
        BrokenCase{
            "AbsurdCount", "2000000000\n0\n",
            "line 1: too few lines: 2000000000 fragments need 4000000001 non-empty lines, the file has 2"},
        BrokenCase{"FragmentWithoutCells", "1\n||\n0|0\n", "line 2: the fragment names no cell"},
        BrokenCase{"HashNotANumber", "1\n0|x1\n0|0\n", "line 2: the cell \"x1\" is not an integer"},
        BrokenCase{"RowOffBoard", "1\n0|5\n0|0\n", "line 2: the cell 5 is not on the 5 x 5 board"},
        BrokenCase{"ColumnOffBoard", "1\n500\n0|0\n", "line 2: the cell 500 is not on the 5 x 5 board"},
        BrokenCase{"NegativeHash", "1\n-1\n0|0\n", "line 2: the cell -1 is not on the 5 x 5 board"},
        BrokenCase{"CellInTwoFragments", "2\n0|1\n\n2|1\n0|0\n0|0\n",
                   "line 4: the cell 1 is already in the fragment on line 2"},
        BrokenCase{"PositionWithOneField", "1\n0\n5|\n",
                   "line 3: a start position needs x and y, the line has 1 field"},
        BrokenCase{"PositionWithoutFields", "1\n0\n|\n",
                   "line 3: a start position needs x and y, the line has 0 fields"},
        BrokenCase{"CoordinateNotANumber", "1\n0\n1|y\n", "line 3: the coordinate \"y\" is not a number"},
        BrokenCase{"CommaDecimal", "1\n0\n1,5|2\n", "line 3: the coordinate \"1,5\" is not a number"},
        BrokenCase{"CoordinateFarOffScreen", "1\n0\n3e38|0\n",
                   "line 3: the coordinate \"3e38\" is outside -1000 … 1000"},
        BrokenCase{"CrLfLineNumbers", "1\r\n0\r\n\r\n1|y\r\n",
                   "line 4: the coordinate \"y\" is not a number"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The message must stay short however long the field is: 500 digits overflow an int, and the
// quoted text is cut and ends in three dots.
TEST(LevelDataFileTest, LongFieldIsQuotedShortened) {
    std::string text = "1\n" + std::string(500, '7') + "\n0|0\n";
    auto result = ParseText(text);
    EXPECT_LT(result.Error.size(), 150u) << result.Error;
    EXPECT_NE(result.Error.find("...\" is not an integer"), std::string::npos) << result.Error;
}

TEST(LevelDataFileTest, AlreadySplitLinesAreNumberedInOrder) {
    auto lines = LevelDataFile::NumberLines({"1", "0|1", "x"});
    auto result = LevelDataFile::Parse(lines, 5, 5, "typed");
    EXPECT_EQ(result.Error, "typed: line 3: a start position needs x and y, the line has 1 field");
}

TEST(LevelDataFileTest, BoardSizeComesFromTheCaller) {
    // On a board 3 wide and 7 high, 206 is column 2, row 6, the last cell. The hash 300 would be
    // column 3, one past the edge.
    EXPECT_TRUE(ParseText("1\n0|206\n0|0\n", 3, 7).Ok());
    EXPECT_EQ(ParseText("1\n0|300\n0|0\n", 3, 7).Error,
              "levels/test.txt: line 2: the cell 300 is not on the 3 x 7 board");
}

struct CellCase {
    int Hash;
    int SizeX;
    int SizeY;
    bool Expected;
};

class LevelDataFileCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(LevelDataFileCellTest, IsBoardCell) {
    auto [hash, x, y, expected] = GetParam();
    EXPECT_EQ(LevelDataFile::IsBoardCell(hash, x, y), expected) << hash << " on " << x << " x " << y;
}

// Both parts of the hash must be in range: 99 is column 0, row 99, and fails on the row, while 500
// fails on the column. A hash of -1 divides to column 0 in C++, so a check on the column alone
// would accept it. A board without width has no cells. With 100 rows, 1099 is column 10, row 99,
// the last cell of an 11 x 100 board, and 1100 starts column 11.
INSTANTIATE_TEST_SUITE_P(Cases, LevelDataFileCellTest,
                         ::testing::Values(CellCase{0, 5, 5, true}, CellCase{4, 5, 5, true},
                                           CellCase{5, 5, 5, false}, CellCase{99, 5, 5, false},
                                           CellCase{100, 5, 5, true}, CellCase{404, 5, 5, true},
                                           CellCase{405, 5, 5, false}, CellCase{500, 5, 5, false},
                                           CellCase{-1, 5, 5, false}, CellCase{-100, 5, 5, false},
                                           CellCase{0, 0, 5, false}, CellCase{2147483647, 5, 5, false},
                                           CellCase{1099, 11, 100, true}, CellCase{1100, 11, 100, false}));

struct PathCase {
    const char* Path;
    bool Safe;
};

class LevelDataFilePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(LevelDataFilePathTest, IsSafeRelativePath) {
    EXPECT_EQ(engine::AssetFiles::IsSafeName(GetParam().Path), GetParam().Safe) << GetParam().Path;
}

// Two dots are refused only as a whole path part, so "a..b/c...txt" passes and "levels/.." does
// not. A leading "./" is accepted. The empty name, a leading slash, a backslash and a drive letter
// are refused on every platform, not just where they have a meaning.
INSTANTIATE_TEST_SUITE_P(Cases, LevelDataFilePathTest,
                         ::testing::Values(PathCase{"levels/level_01.txt", true},
                                           PathCase{"level_01.txt", true}, PathCase{"./levels/a.txt", true},
                                           PathCase{"a..b/c...txt", true}, PathCase{"", false},
                                           PathCase{"../x", false}, PathCase{"..", false},
                                           PathCase{"/etc/passwd", false}, PathCase{"levels/../../x", false},
                                           PathCase{"levels/..", false}, PathCase{"levels\\a.txt", false},
                                           PathCase{"C:/levels/a.txt", false}));

} // namespace
