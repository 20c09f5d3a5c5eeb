/*
 * Turns the text of a level data file into fragments and start positions, or into one error
 * message. The text is first cut or numbered into lines, then Parse hands them to a Reader made
 * for that single parse. The Reader takes the count first, then the fragment lines, then the
 * position lines, and keeps a map of claimed cells across the fragments. The first problem throws
 * and Parse turns it into Result::Error, so a caller gets a complete level or none.
 */
#include "levels/LevelDataFile.h"

#include "engine/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

using Line = LevelDataFile::Line;

// Stops the parse with a message; caught in Parse, never escapes.
struct ParseFailure {
    std::string Message;
};

class Reader {
public:
    Reader(const std::vector<Line>& lines, int sizeX, int sizeY, std::string_view file)
        : m_Lines(lines), m_SizeX(sizeX), m_SizeY(sizeY), m_File(file) {}

    LevelDataFile::Result Read();

private:
    [[noreturn]] void Fail(int lineNumber, const std::string& problem) const {
        throw ParseFailure{m_File + ": line " + std::to_string(lineNumber) + ": " + problem};
    }
    int ReadCount();
    GeneratorFragment ReadFragment(const Line& line);
    engine::Vector3 ReadPosition(const Line& line) const;
    int ReadHash(const Line& line, std::string_view field) const;
    float ReadCoordinate(const Line& line, std::string_view field) const;
    static std::vector<std::string_view> Fields(std::string_view text);

    // A reference, not a copy: the lines must outlive the Reader, which holds in Parse because the
    // Reader is a temporary there.
    const std::vector<Line>& m_Lines;
    int m_SizeX;
    int m_SizeY;
    std::string m_File;
    // Which fragment line took each cell.
    std::unordered_map<int, int> m_CellOwner;
};

// Cuts at '|' and drops empty fields, so "3||7|" gives "3" and "7". The views point into the
// line's text and are valid only as long as it is.
std::vector<std::string_view> Reader::Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find('|', start), text.size());
        if (end > start)
            fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::string Quoted(std::string_view text) {
    constexpr size_t kLongest = 40;
    if (text.size() > kLongest)
        return "\"" + std::string(text.substr(0, kLongest)) + "...\"";
    return "\"" + std::string(text) + "\"";
}

// Proves that all 2N + 1 lines are there, which is what lets Read index the lines and reserve
// memory without checks of its own.
int Reader::ReadCount() {
    if (m_Lines.empty())
        Fail(1, "too few lines: expected the fragment count, the file has no non-empty lines");
    const Line& first = m_Lines.front();
    auto count = engine::NumberText::ParseInt(first.Text);
    if (!count)
        Fail(first.Number, "the fragment count " + Quoted(first.Text) + " is not an integer");
    if (*count < 0)
        Fail(first.Number, "the fragment count " + std::to_string(*count) + " is below 0");
    // 64-bit, so that an absurd count is refused here instead of overflowing or allocating.
    std::int64_t needed = 2 * static_cast<std::int64_t>(*count) + 1;
    if (static_cast<std::int64_t>(m_Lines.size()) < needed)
        Fail(first.Number, "too few lines: " + std::to_string(*count) + " fragments need " +
                               std::to_string(needed) + " non-empty lines, the file has " +
                               std::to_string(m_Lines.size()));
    return *count;
}

int Reader::ReadHash(const Line& line, std::string_view field) const {
    auto hash = engine::NumberText::ParseInt(field);
    if (!hash)
        Fail(line.Number, "the cell " + Quoted(field) + " is not an integer");
    if (!LevelDataFile::IsBoardCell(*hash, m_SizeX, m_SizeY))
        Fail(line.Number, "the cell " + std::to_string(*hash) + " is not on the " + std::to_string(m_SizeX) +
                              " x " + std::to_string(m_SizeY) + " board");
    return *hash;
}

// A cell may belong to one fragment only, so the map spans all fragment lines. A repeat within the
// same line has the same owner, passes the check and goes to AddTile again.
GeneratorFragment Reader::ReadFragment(const Line& line) {
    auto fields = Fields(line.Text);
    if (fields.empty())
        Fail(line.Number, "the fragment names no cell");
    GeneratorFragment fragment;
    for (auto field : fields) {
        int hash = ReadHash(line, field);
        auto [owner, added] = m_CellOwner.try_emplace(hash, line.Number);
        if (!added && owner->second != line.Number)
            Fail(line.Number, "the cell " + std::to_string(hash) + " is already in the fragment on line " +
                                  std::to_string(owner->second));
        fragment.AddTile(hash);
    }
    return fragment;
}

float Reader::ReadCoordinate(const Line& line, std::string_view field) const {
    auto value = engine::NumberText::ParseFloat(field);
    if (!value)
        Fail(line.Number, "the coordinate " + Quoted(field) + " is not a number");
    // The limit itself is allowed: 1000 and -1000 pass.
    if (std::fabs(*value) > LevelDataFile::kMaxCoordinate)
        Fail(line.Number, "the coordinate " + Quoted(field) + " is outside -" +
                              std::to_string(static_cast<int>(LevelDataFile::kMaxCoordinate)) + " … " +
                              std::to_string(static_cast<int>(LevelDataFile::kMaxCoordinate)));
    return *value;
}

// Fields after the second are ignored. Since empty fields are dropped, "|5" counts as one field
// and fails.
engine::Vector3 Reader::ReadPosition(const Line& line) const {
    auto fields = Fields(line.Text);
    if (fields.size() < 2)
        Fail(line.Number, "a start position needs x and y, the line has " + std::to_string(fields.size()) +
                              (fields.size() == 1 ? " field" : " fields"));
    return {ReadCoordinate(line, fields[0]), ReadCoordinate(line, fields[1]), 0};
}

LevelDataFile::Result Reader::Read() {
    LevelDataFile::Result result;
    int count = ReadCount();
    result.Fragments.reserve(count);
    result.Positions.reserve(count);
    // Index 0 is the count, so with N = 2 the fragments are at indices 1 and 2 and their positions
    // at 3 and 4, paired by order.
    for (int k = 1; k <= count; ++k)
        result.Fragments.push_back(ReadFragment(m_Lines[k]));
    for (int k = 1; k <= count; ++k)
        result.Positions.push_back(ReadPosition(m_Lines[count + k]));
    return result;
}

} // namespace

std::vector<LevelDataFile::Line> LevelDataFile::SplitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 1;
    size_t start = 0;
    // Runs one step past the last character, so that a final line without a line break is stored
    // too.
    for (size_t i = 0; i <= text.size(); ++i) {
        bool end = i == text.size();
        if (!end && text[i] != '\r' && text[i] != '\n')
            continue;
        if (i > start)
            lines.push_back({number, std::string(text.substr(start, i - start))});
        start = i + 1;
        // A CR before an LF leaves the number alone and the LF then raises it: in "5\r\n\r\n7" the
        // 7 gets number 3.
        bool crBeforeLf = !end && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (!crBeforeLf)
            ++number;
    }
    return lines;
}

std::vector<LevelDataFile::Line> LevelDataFile::NumberLines(const std::vector<std::string>& texts) {
    std::vector<Line> lines;
    lines.reserve(texts.size());
    for (const auto& text : texts)
        lines.push_back({static_cast<int>(lines.size()) + 1, text});
    return lines;
}

LevelDataFile::Result LevelDataFile::Parse(const std::vector<Line>& lines, int boardSizeX, int boardSizeY,
                                           std::string_view fileName) {
    try {
        return Reader(lines, boardSizeX, boardSizeY, fileName).Read();
    } catch (const ParseFailure& failure) {
        Result result;
        result.Error = failure.Message;
        return result;
    }
}

bool LevelDataFile::IsBoardCell(int hash, int boardSizeX, int boardSizeY) {
    if (hash < 0 || boardSizeX <= 0 || boardSizeY <= 0)
        return false;
    // Columns x with 0 <= hash - 100x < boardSizeY; boards with 100 rows or more make hashes ambiguous.
    std::int64_t lowest =
        std::max<std::int64_t>(0, (static_cast<std::int64_t>(hash) - boardSizeY + 100) / 100);
    // The cell exists when some column lies between the two bounds. With 10 columns and 8 rows,
    // 305 gives 3 and 3, so column 3, row 5; 309 gives 4 and 3, so none; 1005 gives 10 and 9, so
    // none.
    std::int64_t highest = std::min<std::int64_t>(boardSizeX - 1, hash / 100);
    return lowest <= highest;
}
