#include "support/ProgramRun.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(FRAGMORA_SOURCE_DIR) / "assets";

struct PhoneScreen {
    int Width;
    int Height;
};

std::string SizeName(const PhoneScreen& s) {
    return std::to_string(s.Width) + "x" + std::to_string(s.Height);
}

struct Rect {
    float X0, Y0, X1, Y1;
};

Rect ToRect(const nlohmann::json& r) {
    return {r.at(0).get<float>(), r.at(1).get<float>(), r.at(2).get<float>(), r.at(3).get<float>()};
}

// How far two rectangles reach into each other, the smaller of the two directions.
float Depth(const Rect& a, const Rect& b) {
    return std::min(std::min(a.X1, b.X1) - std::max(a.X0, b.X0), std::min(a.Y1, b.Y1) - std::max(a.Y0, b.Y0));
}

nlohmann::json StartState(const fs::path& dir, const fs::path& assets, int level, const PhoneScreen& screen) {
    const fs::path state = dir / ("level" + std::to_string(level) + ".json");
    fs::remove_all(dir / "data");
    const int status =
        RunProgram("--headless --scene 2 --level " + std::to_string(level) + " --size " + SizeName(screen) +
                       " --frames 2 --assets " + Quoted(assets) + " --data-dir " + Quoted(dir / "data") +
                       " --dump-state " + Quoted(state),
                   dir / "log.txt");
    EXPECT_EQ(status, 0) << ReadAll(dir / "log.txt");
    return nlohmann::json::parse(ReadAll(state), nullptr, false);
}

// Every tile of every fragment inside the screen with a margin, clear of the board, and no two
// fragments over each other (tiles that touch are fine).
void ExpectStartFits(const nlohmann::json& state, const PhoneScreen& screen) {
    ASSERT_TRUE(state.is_object());
    ASSERT_FALSE(state.at("fragments").empty());
    const float margin = 0.005f * static_cast<float>(screen.Height);
    const float touching = 0.0025f * static_cast<float>(screen.Height);
    const Rect board = ToRect(state.at("boardScreenRect"));
    const auto& fragments = state.at("fragments");
    for (size_t i = 0; i < fragments.size(); ++i) {
        const Rect whole = ToRect(fragments[i].at("screenRect"));
        SCOPED_TRACE("fragment " + std::to_string(i + 1) + " " + fragments[i].at("screenRect").dump());
        EXPECT_GE(whole.X0, margin);
        EXPECT_GE(whole.Y0, margin);
        EXPECT_LE(whole.X1, static_cast<float>(screen.Width) - margin);
        EXPECT_LE(whole.Y1, static_cast<float>(screen.Height) - margin);
        for (const auto& tile : fragments[i].at("tileRects")) {
            EXPECT_LE(Depth(ToRect(tile), board), 0.5f) << "over the board " << tile.dump();
            for (size_t j = i + 1; j < fragments.size(); ++j)
                for (const auto& other : fragments[j].at("tileRects"))
                    EXPECT_LE(Depth(ToRect(tile), ToRect(other)), touching)
                        << "over fragment " << j + 1 << ": " << tile.dump() << " " << other.dump();
        }
    }
}

class StartLayoutOnPhonesTest : public ::testing::TestWithParam<PhoneScreen> {};

// Portrait phones from 9:16 to 9:21: every shipped level starts with all its fragments in reach.
TEST_P(StartLayoutOnPhonesTest, EveryShippedLevelStartsInsideTheScreenBelowTheBoard) {
    const PhoneScreen screen = GetParam();
    const fs::path dir = TestDirectory("phone-" + SizeName(screen));
    const auto catalogue = nlohmann::json::parse(ReadAll(kAssets / "settings/levels.json"));
    const int count = static_cast<int>(catalogue.at("Levels").size());
    ASSERT_GE(count, 24);
    for (int level = 1; level <= count; ++level) {
        SCOPED_TRACE("level " + std::to_string(level) + " at " + SizeName(screen));
        const nlohmann::json state = StartState(dir, kAssets, level, screen);
        ExpectStartFits(state, screen);
        if (state.is_object() && !state.at("fragments").empty()) {
            EXPECT_EQ(state.at("screenSize").at(0), screen.Width);
            EXPECT_EQ(state.at("screenSize").at(1), screen.Height);
        }
    }
}

// A level with a free cell starts where the whole level would: the free cell lies on the board
// and must not pull the heap's middle up and the fragments off the bottom.
TEST_P(StartLayoutOnPhonesTest, ALevelWithAHoleStartsInsideTheScreen) {
    const PhoneScreen screen = GetParam();
    const fs::path dir = TestDirectory("phone-hole-" + SizeName(screen));
    const fs::path assets = dir / "assets";
    fs::remove_all(assets);
    fs::copy(kAssets, assets, fs::copy_options::recursive);
    // Level 1 with a cell of the board's top row taken away from a fragment of several cells: the
    // free cell lies as far up as it can.
    std::vector<std::string> lines;
    {
        std::istringstream in(ReadAll(kAssets / "levels/level_01.txt"));
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                lines.push_back(line);
    }
    const size_t n = std::stoul(lines.at(0));
    bool removed = false;
    for (size_t k = 1; k <= n && !removed; ++k) {
        std::vector<std::string> cells;
        std::istringstream in(lines[k]);
        for (std::string cell; std::getline(in, cell, '|');)
            cells.push_back(cell);
        for (size_t c = 0; c < cells.size() && cells.size() > 1 && !removed; ++c)
            if (std::stoi(cells[c]) % 100 == 4) {
                cells.erase(cells.begin() + static_cast<long>(c));
                lines[k].clear();
                for (const std::string& cell : cells)
                    lines[k] += (lines[k].empty() ? "" : "|") + cell;
                removed = true;
            }
    }
    ASSERT_TRUE(removed);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    std::ofstream(assets / "levels/level_01.txt") << text;

    const nlohmann::json state = StartState(dir, assets, 1, screen);
    ExpectStartFits(state, screen);
}

INSTANTIATE_TEST_SUITE_P(PortraitPhones, StartLayoutOnPhonesTest,
                         ::testing::Values(PhoneScreen{360, 640}, PhoneScreen{390, 844},
                                           PhoneScreen{412, 915}, PhoneScreen{1080, 2520}),
                         [](const auto& info) { return SizeName(info.param); });

} // namespace
