#include "shell/LevelLabelController.h"

#include "core/Board.h"
#include "engine/ui/Text.h"
#include "levels/ProgressKeeper.h"

#include <string_view>

std::string LevelLabelController::DebugFileName(const std::string& levelFile) {
    constexpr std::string_view kFolder = "LEVELS/";
    std::string upper = levelFile;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // One pass from the left, as a plain replace does: what the removal joins is not looked at again.
    std::string shown;
    shown.reserve(upper.size());
    for (size_t at = 0; at < upper.size();) {
        if (std::string_view(upper).substr(at, kFolder.size()) == kFolder) {
            at += kFolder.size();
            continue;
        }
        shown += upper[at++];
    }
    return shown;
}

void LevelLabelController::Start() {
    ShowLabel(DebugModeIsOn());
}

void LevelLabelController::Update() {
    if (const bool debug = DebugModeIsOn(); debug != m_ShownDebug)
        ShowLabel(debug);
}

bool LevelLabelController::DebugModeIsOn() {
    const Board* board = Board::ActiveInstance();
    return board && board->DebugMode;
}

void LevelLabelController::ShowLabel(bool debug) {
    m_ShownDebug = debug;
    engine::Text* text = MyText.Get();
    const ProgressKeeper* progress = ProgressKeeper::Instance();
    if (!text || !progress)
        return;
    std::string label = std::to_string(progress->CurrentLevel());
    if (debug)
        label += "\n" + DebugFileName(progress->CurrentLevelFile());
    text->SetText(std::move(label));
}
