/*
 * Turns one picture into a puzzle level without a person at the controls. Prepare runs first and
 * loads the picture that the later steps rely on; a hook then calls Step after each frame, and
 * m_Stage decides what it does. Start waits for the playground, sets up the board and starts the
 * packing, and Save writes the result once the packing engine has stopped. An error in Start or
 * Save goes through Fail, which sets the exit status and ends the run.
 */
#include "app/AuthoringCommand.h"

#include "app/GameAssets.h"
#include "authoring/GeneratorEngine.h"
#include "authoring/LevelAdder.h"
#include "authoring/LevelFileSaver.h"
#include "authoring/LevelPicture.h"
#include "authoring/PackingEngine.h"
#include "engine/Application.h"
#include "engine/AtomicFile.h"
#include "engine/BoundedFile.h"
#include "engine/FileTarget.h"
#include "engine/render/PhotoDecoder.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/InputField.h"
#include "playground/LevelSerializationSystem.h"
#include "playground/PlaygroundController.h"
#include "shell/CreationPanelController.h"

#include <algorithm>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

// Smaller pictures would show blocky tiles on a phone.
constexpr int kMinPictureSide = 256;

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

} // namespace

AuthoringCommand::AuthoringCommand(const LaunchOptions& options) : m_Options(options), m_Progress(stderr) {
    // The hook captures this, so the object must outlive it; the destructor removes it. Prepare
    // has to succeed before frames run, because Start dereferences m_Picture.
    m_Hook = engine::Application::AddHook(engine::Application::Phase::AfterFrame, [this] { Step(); });
}

AuthoringCommand::~AuthoringCommand() {
    engine::Application::RemoveHook(m_Hook);
}

bool AuthoringCommand::Prepare(const GameAssets& assets, std::string& error) {
    const fs::path picture = m_Options.Picture;
    std::string problem;
    auto bytes = engine::BoundedFile::ReadBytes(picture, engine::BoundedFile::kPhotoLimit, &problem);
    if (!bytes) {
        error = "cannot read the picture " + Quoted(picture) + ": " + problem;
        return false;
    }
    // Kept for the whole run: the creation panel and LevelAdder are given these encoded bytes, not
    // only the decoded picture.
    m_PictureBytes = std::move(*bytes);
    // JPEG, PNG or WebP, told by the content; a camera's photo of any size is reduced as it is decoded.
    engine::Photo photo = engine::PhotoDecoder::Decode(m_PictureBytes, picture.string());
    if (!photo) {
        error = photo.Error;
        return false;
    }
    m_Picture = photo.Picture;
    // Measures the source, since decoding may have reduced the picture. The shorter side counts:
    // 4000 x 200 is refused because 200 is below 256.
    if (std::min(photo.SourceWidth, photo.SourceHeight) < kMinPictureSide) {
        error = "the picture " + Quoted(picture) + " is " + std::to_string(photo.SourceWidth) + " x " +
                std::to_string(photo.SourceHeight) + " pixels; a level needs at least " +
                std::to_string(kMinPictureSide) + " on each side";
        return false;
    }
    if (!photo.Note.empty())
        std::fprintf(stderr, "fragmora: %s\n", photo.Note.c_str());
    std::error_code ec;
    if (!m_Options.SaveLevel.empty()) {
        // A bare file name such as level.txt has no parent path and means the current directory,
        // so there is no folder to check.
        fs::path folder = fs::path(m_Options.SaveLevel).parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            error = "cannot save the level to " + Quoted(m_Options.SaveLevel) + ": there is no folder " +
                    Quoted(folder);
            return false;
        }
        // An unusable target is reported here, before time goes into packing a level that could
        // not be written.
        if (std::string refusal = engine::FileTarget::Refusal(m_Options.SaveLevel); !refusal.empty()) {
            error = "cannot save the level to " + Quoted(m_Options.SaveLevel) + ": " + refusal;
            return false;
        }
    }
    if (assets.Levels)
        m_Catalogue = *assets.Levels;
    if (m_Options.AddLevel) {
        fs::path catalogue = fs::path(m_Options.AssetsDir) / "settings" / "levels.json";
        if (!fs::is_regular_file(catalogue, ec)) {
            error = "cannot add the level: there is no catalogue " + Quoted(catalogue);
            return false;
        }
    }
    return true;
}

void AuthoringCommand::Step() {
    // Start leaves the stage unchanged while there is no playground, and so runs again after the
    // next frame. In Done neither branch applies.
    if (m_Stage == Stage::AwaitScene)
        Start();
    else if (m_Stage == Stage::Packing && !PackingEngine::RequiredActiveInstance().IsPacking())
        Save();
}

void AuthoringCommand::Start() {
    PlaygroundController* playground = PlaygroundController::ActiveInstance();
    if (!playground)
        return;
    // The board shows what the level will: the photo's centre square, as adding it to the game
    // stores it, not the whole photo squeezed into a square.
    playground->CurrentPicture =
        LevelPicture::CentreSquare(*m_Picture, std::min(m_Picture->Width(), m_Picture->Height()));
    if (CreationPanelController* panel = CreationPanelController::ActiveInstance()) {
        panel->UsePicture(m_PictureBytes);
        // Another photo on the board is another level: a save must not land on the current one.
        if (engine::InputField* field = panel->FilenameInput.Get())
            field->SetText(LevelFileSaver::NewFilename(field->GetText()));
    }
    // Done without Quit keeps the program running, so the author can work on the board; Step does
    // nothing from here on.
    if (!SavesSomething()) {
        m_Stage = Stage::Done;
        return;
    }
    GeneratorEngine& generator = GeneratorEngine::RequiredActiveInstance();
    // A flag that was not given keeps the generator's own value. The three parameters have to be
    // in place before GenerateFragments cuts the board.
    generator.MaxTiles = m_Options.MaxTiles.value_or(generator.MaxTiles);
    generator.MaxSize = m_Options.MaxSize.value_or(generator.MaxSize);
    generator.PercentageForSmallestMerge =
        m_Options.SmallestPercent.value_or(generator.PercentageForSmallestMerge);
    playground->GenerateFragments();
    if (playground->FragmentsCount() == 0) {
        Fail("the generator made no fragments with these parameters");
        return;
    }
    PackingEngine& packing = PackingEngine::RequiredActiveInstance();
    // Set before the packing starts, so that the first attempt can be reported too.
    packing.AttemptFinished = [this](const PackingEngine::Attempt& attempt) { m_Progress.Report(attempt); };
    playground->PackCurrentFragments();
    m_Stage = Stage::Packing;
}

void AuthoringCommand::Save() {
    m_Progress.Finish();
    std::string error;
    std::optional<std::string> text =
        LevelSerializationSystem::RequiredActiveInstance().SerializeCurrentLevel(error);
    // The chain stops at the first failure, so error holds that step's message. The level file is
    // written before the catalogue is touched: if AddLevel then fails, the saved file stays on
    // disk.
    if (!text || (!m_Options.SaveLevel.empty() && !SaveLevel(*text, error)) ||
        (m_Options.AddLevel && !AddLevel(*text, error))) {
        Fail(error);
        return;
    }
    m_Stage = Stage::Done;
    engine::Application::Quit();
}

bool AuthoringCommand::SaveLevel(const std::string& text, std::string& error) {
    std::string problem;
    if (!engine::AtomicFile::Write(m_Options.SaveLevel, text, &problem)) {
        error = "cannot save the level to " + Quoted(m_Options.SaveLevel) + ": " + problem;
        return false;
    }
    std::fprintf(stderr, "Saved the level %s\n", Quoted(m_Options.SaveLevel).c_str());
    return true;
}

// The picture, the level file and the catalogue entry, or none of them.
bool AuthoringCommand::AddLevel(const std::string& text, std::string& error) {
    std::optional<LevelAdder::Added> added =
        LevelAdder::Add(m_Options.AssetsDir, m_Catalogue, *m_Picture, m_PictureBytes, text, error);
    if (!added)
        return false;
    std::fprintf(stderr, "Added the level %s with the picture %s to the catalogue\n",
                 Quoted(added->DataPath).c_str(), Quoted(added->PicturePath).c_str());
    return true;
}

// Status gives 1 from now on, and Done keeps Step from starting or saving again in frames that
// still run before the program ends.
void AuthoringCommand::Fail(const std::string& message) {
    m_Progress.Finish();
    std::fprintf(stderr, "fragmora: %s\n", message.c_str());
    m_Status = 1;
    m_Stage = Stage::Done;
    engine::Application::Quit();
}
