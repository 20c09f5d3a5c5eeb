#include "shell/TilesHomeLabel.h"

#include "core/Board.h"
#include "core/TilesHomeCount.h"
#include "engine/ui/Text.h"

#include <algorithm>

std::string TilesHomeLabel::Format(int home, int all) {
    return std::to_string(home) + " / " + std::to_string(all);
}

void TilesHomeLabel::Update() {
    const Board* board = Board::ActiveInstance();
    engine::Text* text = MyText.Get();
    if (!board || !text)
        return;
    auto [home, all] = TilesHomeCount::Of(*board);
    // Once the level is won every tile is home, also while the end animation takes the fragments away.
    if (board->LevelIsComplete()) {
        all = std::max(all, m_All);
        home = all;
    }
    if (home == m_Home && all == m_All)
        return;
    m_Home = home;
    m_All = all;
    text->SetText(all > 0 ? Format(home, all) : "");
}
