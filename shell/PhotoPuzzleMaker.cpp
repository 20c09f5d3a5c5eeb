/*
 * Makes a photo puzzle as a state machine driven by Update: Cut, then Packing, then Done or
 * Failed, with a way back from Packing to Cut when the layout cannot be serialized. Start enters
 * it only if the playground and the keeper both have a puzzle to make; otherwise the stage stays
 * Idle and Update does nothing. The photo is encoded once in Start, and Save uses those bytes
 * whichever cut succeeds.
 */
#include "shell/PhotoPuzzleMaker.h"

#include "authoring/BoardCombiner.h"
#include "authoring/LevelFileSaver.h"
#include "authoring/PackingEngine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Translations.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "levels/MyPuzzles.h"
#include "levels/ProgressKeeper.h"
#include "playground/InputManager.h"
#include "playground/PlaygroundController.h"

#include <algorithm>

namespace {

constexpr const char* kBlockReason = "MakingPuzzle";
constexpr int kPictureQuality = 90;

} // namespace

void PhotoPuzzleMaker::Start() {
    PlaygroundController* playground = PlaygroundController::ActiveInstance();
    const ProgressKeeper* keeper = ProgressKeeper::Instance();
    const OwnPuzzleRequest* request = keeper ? keeper->PuzzleBeingMade() : nullptr;
    if (!playground || !playground->MakingPuzzle() || !request || !request->Picture) {
        if (Panel)
            Panel->SetActive(false);
        return;
    }
    if (InputManager* input = InputManager::ActiveInstance())
        input->StartBlockingInput(kBlockReason);
    m_Jpeg = engine::JpegCodec::Encode(*request->Picture, kPictureQuality);
    m_Stage = Stage::Cut;
    m_Message = engine::Tr("Cutting your photo");
    Show();
}

void PhotoPuzzleMaker::OnDestroy() {
    // A search still running for a scene that goes ends with it.
    if (m_Stage == Stage::Packing)
        if (PackingEngine* packing = PackingEngine::ActiveInstance())
            packing->CancelPacking();
}

// The frame counter advances only in the Cut stage and is not reset, so a repeated cut starts on
// the very next Update.
void PhotoPuzzleMaker::Update() {
    // The panel shows for a frame before the first cut.
    if (m_Stage == Stage::Cut && m_FramesShown++ > 0)
        Cut();
    else if (m_Stage == Stage::Packing)
        AwaitPacking();
}

void PhotoPuzzleMaker::Cut() {
    PlaygroundController& playground = PlaygroundController::RequiredActiveInstance();
    PackingEngine& packing = PackingEngine::RequiredActiveInstance();
    const PuzzleDifficulty& difficulty = ProgressKeeper::RequiredInstance().PuzzleBeingMade()->Difficulty;
    BoardCombiner combiner(playground.BoardSizeX, playground.BoardSizeY);
    auto fragments =
        combiner.CombineTiles(difficulty.MaxTiles, difficulty.SmallestPercent, difficulty.MaxSize);
    // Having no fragments ends the making at once, without using the remaining tries.
    if (!fragments || fragments->empty()) {
        Fail(engine::Tr("This puzzle cannot be cut; try another difficulty"));
        return;
    }
    // The packing works on the playground's fragments, so they must be rebuilt from the new cut
    // before Repack.
    playground.RegenerateAllFragmentsFromDescription(*fragments);
    packing.Repack(playground.Fragments());
    m_Message = engine::Tr("Laying out the fragments");
    m_Stage = Stage::Packing;
    Show();
}

void PhotoPuzzleMaker::AwaitPacking() {
    const PackingEngine& packing = PackingEngine::RequiredActiveInstance();
    if (packing.IsPacking()) {
        // The search runs beside the frames (or a slice of each): the bar follows its steps, and
        // the rare cut made again fills the rest of it.
        m_Progress = (static_cast<float>(m_Cut) + packing.Progress()) / static_cast<float>(m_Cut + 1);
        Show();
        return;
    }
    std::string error;
    // Serializing is the test of the layout: a text means success, none leaves the reason in error
    // and leads to another cut.
    if (std::optional<std::string> text = LevelFileSaver::SerializeCurrentLevel(error)) {
        Save(*text);
        return;
    }
    engine::Log::Info("The cut of the photo did not pack (" + error + "); cutting again");
    if (++m_Cut >= kCuts) {
        Fail(engine::Tr("No layout of this puzzle fits the screen; try another difficulty"));
        return;
    }
    // The bar steps back to 1 / 2 after the first failed cut and to 2 / 3 after the second. The
    // next packing fills the rest: halfway through the second cut it stands at (1 + 0.5) / 2 =
    // 0.75.
    m_Progress = static_cast<float>(m_Cut) / static_cast<float>(m_Cut + 1);
    m_Stage = Stage::Cut;
}

void PhotoPuzzleMaker::Save(const std::string& levelText) {
    std::string error;
    // An empty encoding counts as a failed save, and nothing is added to the player's puzzles.
    std::optional<std::string> id = m_Jpeg.empty() ? std::nullopt : MyPuzzles::Add(levelText, m_Jpeg, error);
    if (!id) {
        engine::Log::Error("Your puzzle cannot be saved: " + error);
        Fail(engine::Tr("Your puzzle cannot be saved"));
        return;
    }
    // Done is set before the keeper takes over, so a further Update would start no work.
    m_Stage = Stage::Done;
    m_Progress = 1;
    Show();
    ProgressKeeper::RequiredInstance().FinishMakingPuzzle(*id);
}

// The keeper's request is left in place, which lets Cancel still lead back from the failed stage.
void PhotoPuzzleMaker::Fail(const std::string& message) {
    m_Stage = Stage::Failed;
    m_Message = message;
    engine::Log::Warning("Making a puzzle of the photo failed: " + message);
    Show();
}

void PhotoPuzzleMaker::Cancel() {
    if (PackingEngine* packing = PackingEngine::ActiveInstance())
        packing->CancelPacking();
    // With no puzzle being made the stage stays as it is.
    if (ProgressKeeper* keeper = ProgressKeeper::Instance(); keeper && keeper->PuzzleBeingMade()) {
        m_Stage = Stage::Done;
        keeper->CancelMakingPuzzle();
    }
}

void PhotoPuzzleMaker::Show() {
    if (Panel)
        Panel->SetActive(true);
    if (StatusText)
        StatusText->SetText(m_Message);
    // At progress 0.75 and the default width of 700 the fill is 525 units wide.
    if (ProgressFill)
        ProgressFill->SizeDelta.x = ProgressWidth * std::clamp(m_Progress, 0.0f, 1.0f);
    if (CancelButton)
        CancelButton->SetActive(m_Stage != Stage::Failed);
    if (BackButton)
        BackButton->SetActive(m_Stage == Stage::Failed);
}
