#include "shell/TilesHomeLabel.h"

#include "core/Board.h"
#include "core/TilesHomeCount.h"
#include "engine/ui/Text.h"

std::string TilesHomeLabel::Format(int home, int all) {
    return std::to_string(home) + " / " + std::to_string(all);
}

void TilesHomeLabel::Update() {
    const Board* board = Board::ActiveInstance();
    engine::Text* text = MyText.Get();
    if (!board || !text)
        return;
    const auto [home, all] = TilesHomeCount::Of(*board);
    if (home == m_Home && all == m_All)
        return;
    m_Home = home;
    m_All = all;
    text->SetText(all > 0 ? Format(home, all) : "");
}
