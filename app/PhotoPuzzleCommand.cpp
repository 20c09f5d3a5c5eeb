/*
 * Feeds a photo from the command line into the new-puzzle flow, driven by a hook that runs after a
 * frame. Prepare has to succeed before the scene is up, because Step hands over the photo it
 * decoded. Step waits for the scene, starts the making and then watches for its end, which
 * releases the board and leaves the exit status.
 */
#include "app/PhotoPuzzleCommand.h"

#include "engine/Application.h"
#include "engine/platform/PhotoPicker.h"
#include "engine/render/PhotoDecoder.h"
#include "levels/MyPuzzles.h"
#include "levels/ProgressKeeper.h"
#include "playground/PlaygroundController.h"
#include "shell/LoadingSceneController.h"
#include "shell/NewPuzzleController.h"
#include "shell/PhotoPuzzleMaker.h"

#include <cstdio>

PhotoPuzzleCommand::PhotoPuzzleCommand(const LaunchOptions& options) : m_Options(options) {
    // The hook captures this object, so the destructor has to remove it.
    m_Hook = engine::Application::AddHook(engine::Application::Phase::AfterFrame, [this] { Step(); });
}

PhotoPuzzleCommand::~PhotoPuzzleCommand() {
    engine::Application::RemoveHook(m_Hook);
}

bool PhotoPuzzleCommand::Prepare(std::string& error) {
    m_Photo = engine::PhotoDecoder::ReadFile(m_Options.Picture, MyPuzzles::kPictureSize);
    if (!m_Photo) {
        error = m_Photo.Error;
        return false;
    }
    if (!m_Photo.Note.empty())
        std::fprintf(stderr, "%s\n", m_Photo.Note.c_str());
    return true;
}

void PhotoPuzzleCommand::Step() {
    if (m_Stage == Stage::AwaitScene) {
        NewPuzzleController* flow = NewPuzzleController::ActiveInstance();
        if (LoadingSceneController::Instance() || !flow || !PlaygroundController::ActiveInstance() ||
            !ProgressKeeper::Instance())
            return;
        // The photo is moved out, so the stage changes with it to keep a later frame from
        // delivering it again.
        engine::PhotoPicker::Deliver(std::move(m_Photo));
        m_Stage = Stage::Making;
        if (m_Options.Headless || m_Options.Autoplay) {
            // The option counts from 1 and the flow from 0: difficulty 3 becomes step 2, and a
            // missing option ends up as kDefaultStep.
            flow->ChooseDifficulty(m_Options.Difficulty.value_or(PuzzleDifficulty::kDefaultStep + 1) - 1);
            flow->ConfirmFraming();
        }
        return;
    }
    if (m_Stage != Stage::Making)
        return;
    const ProgressKeeper* keeper = ProgressKeeper::Instance();
    if (const PhotoPuzzleMaker* maker = PhotoPuzzleMaker::ActiveInstance(); maker && maker->HasFailed()) {
        std::fprintf(stderr, "fragmora: no puzzle of the photo \"%s\": %s\n", m_Options.Picture.c_str(),
                     maker->Message().c_str());
        // The status is set in a window too, but only a headless run quits here.
        m_Status = 1;
        m_Stage = Stage::Done;
        if (m_Options.Headless)
            engine::Application::Quit();
        return;
    }
    // Framed by hand in a window, or made and now played.
    const PlaygroundController* playground = PlaygroundController::ActiveInstance();
    // The wait ends in two ways: the new puzzle is on the board and no longer being made, or the
    // flow was left, with nothing framed, made or played. Without a keeper the stage stays at
    // Making.
    if (keeper && keeper->IsPlayingOwnPuzzle() && playground && !playground->MakingPuzzle())
        m_Stage = Stage::Done;
    else if (keeper && !keeper->PuzzleBeingMade() && !keeper->IsPlayingOwnPuzzle() &&
             !(NewPuzzleController::ActiveInstance() && NewPuzzleController::ActiveInstance()->IsFraming()))
        m_Stage = Stage::Done;
}
