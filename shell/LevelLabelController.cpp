/*
 * Builds the puzzle label and its caption from the progress keeper's state. Start writes them
 * once, and Update writes them again only when the board's debug flag differs from the one last
 * used; a change of level alone does not redraw them.
 */
#include "shell/LevelLabelController.h"

#include "core/Board.h"
#include "engine/Translations.h"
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
    // For "LEVLEVELS/ELS/1" the inner folder goes and "LEVELS/1" stays, although it now reads as
    // the folder again.
    for (size_t at = 0; at < upper.size();) {
        if (std::string_view(upper).substr(at, kFolder.size()) == kFolder) {
            at += kFolder.size();
            continue;
        }
        shown += upper[at++];
    }
    return shown;
}

std::string LevelLabelController::OwnPuzzleNumber(const std::string& id) {
    size_t digits = id.size();
    while (digits > 0 && id[digits - 1] >= '0' && id[digits - 1] <= '9')
        --digits;
    // "puzzle_007" has its digits from 7 on and the first non-zero at 9, giving "7". "puzzle_000"
    // has only zeros there and gives "0", while an id without final digits is returned whole.
    const size_t firstKept = id.find_first_not_of('0', digits);
    return firstKept == std::string::npos ? (digits < id.size() ? "0" : id) : id.substr(firstKept);
}

void LevelLabelController::Start() {
    ShowLabel(DebugModeIsOn());
}

void LevelLabelController::Update() {
    if (const bool debug = DebugModeIsOn(); debug != m_ShownDebug)
        ShowLabel(debug);
}

// Without an active board, debug mode counts as off.
bool LevelLabelController::DebugModeIsOn() {
    const Board* board = Board::ActiveInstance();
    return board && board->DebugMode;
}

void LevelLabelController::ShowLabel(bool debug) {
    // Noted before the checks below, so Update does not call again each frame while the text or
    // the keeper is absent.
    m_ShownDebug = debug;
    engine::Text* text = MyText.Get();
    const ProgressKeeper* progress = ProgressKeeper::Instance();
    if (!text || !progress)
        return;
    const bool own = progress->IsPlayingOwnPuzzle();
    if (engine::Text* caption = Caption.Get())
        caption->SetText(own ? engine::Tr("MY PUZZLE") : engine::Tr("LEVEL"));
    std::string label =
        own ? OwnPuzzleNumber(progress->OwnPuzzle()) : std::to_string(progress->CurrentLevel());
    if (debug)
        label += "\n" + DebugFileName(progress->CurrentLevelFile());
    text->SetText(std::move(label));
}
