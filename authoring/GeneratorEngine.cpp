/*
 * Holds the generator's parameters and takes them as text: each setter hands its field to
 * ParseInto, which writes it only after a successful parse. On Start the file name field is filled
 * in creation mode, and otherwise the whole scene object is switched off.
 */
#include "authoring/GeneratorEngine.h"

#include "core/Board.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/ui/InputField.h"
#include "levels/ProgressKeeper.h"

namespace {

bool ParseInto(const std::string& text, int& value) {
    auto parsed = engine::NumberText::ParseInt(text);
    if (parsed)
        value = *parsed;
    return parsed.has_value();
}

} // namespace

void GeneratorEngine::Start() {
    Board* board = Board::ActiveInstance();
    // A scene without a board is treated like one outside creation mode.
    if (board && board->CreationMode)
        OnFileLoaded();
    else
        GetSceneObject().SetActive(false);
}

void GeneratorEngine::OnFileLoaded() {
    ProgressKeeper* progress = ProgressKeeper::Instance();
    if (FilenameInput && progress)
        FilenameInput->SetText(progress->CurrentLevelFile());
}

bool GeneratorEngine::SetMaxTiles(const std::string& text) {
    return ParseInto(text, MaxTiles);
}

bool GeneratorEngine::SetSmallestPercent(const std::string& text) {
    return ParseInto(text, PercentageForSmallestMerge);
}

bool GeneratorEngine::SetMaxSize(const std::string& text) {
    return ParseInto(text, MaxSize);
}
