#include "authoring/GeneratorEngine.h"

#include "core/Board.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/ui/InputField.h"
#include "levels/ProgressKeeper.h"

namespace {

void ParseInto(const std::string& text, int& value) {
    if (auto parsed = engine::NumberText::ParseInt(text))
        value = *parsed;
}

} // namespace

void GeneratorEngine::Start() {
    Board* board = Board::ActiveInstance();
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

void GeneratorEngine::SetMaxTiles(const std::string& text) {
    ParseInto(text, MaxTiles);
}

void GeneratorEngine::SetSmallestPercent(const std::string& text) {
    ParseInto(text, PercentageForSmallestMerge);
}

void GeneratorEngine::SetMaxSize(const std::string& text) {
    ParseInto(text, MaxSize);
}
