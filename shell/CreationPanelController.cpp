/*
 * Connects the panel's buttons and keys to level files, the catalogue and the board, and reports
 * the outcome of file work on the status label. Two pieces of state tie the methods together:
 * m_PictureBytes holds the encoded picture that AddToGame stores with a level, and
 * m_PendingReplace holds the file a save is waiting to replace. Save either writes at once or
 * opens the question that ConfirmReplace and CancelReplace answer. The other buttons' actions
 * close that question first, so it cannot be answered after the panel has moved on.
 */
#include "shell/CreationPanelController.h"

#include "authoring/CreationStatusLabel.h"
#include "authoring/LevelAdder.h"
#include "authoring/LevelFileSaver.h"
#include "core/Board.h"
#include "engine/AssetFiles.h"
#include "engine/BoundedFile.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/Translations.h"
#include "engine/input/Input.h"
#include "engine/render/PhotoDecoder.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "levels/ProgressKeeper.h"
#include "playground/InputManager.h"
#include "playground/LevelSerializationSystem.h"
#include "playground/PlaygroundController.h"

namespace {

// Reports a failed read itself, so callers only skip their work when nothing comes back.
std::optional<std::vector<std::uint8_t>> ReadPicture(const std::string& name) {
    std::string problem;
    auto bytes = engine::AssetFiles::ReadBytes(name, engine::BoundedFile::kPictureLimit, &problem);
    if (!bytes)
        CreationStatusLabel::Say(engine::TrFill("Cannot read the picture {1}: {2}", {name, problem}));
    return bytes;
}

// Kept readable: a level added to the game is cut from its pixels. A camera's photo (JPEG, PNG or
// WebP) is reduced as it is decoded.
std::shared_ptr<engine::Texture2D> Decode(const std::vector<std::uint8_t>& bytes) {
    return engine::PhotoDecoder::Decode(bytes, "").Picture;
}

} // namespace

void CreationPanelController::Start() {
    ProgressKeeper* progress = ProgressKeeper::Instance();
    // Bytes already handed in through UsePicture win over the catalogue's picture, and an empty
    // catalogue is turned away before its current level is asked for.
    if (!progress || !progress->Catalogue() || !m_PictureBytes.empty() || progress->AllLevelsCount() == 0)
        return;
    const LevelListSettings& catalogue = *progress->Catalogue();
    if (auto bytes =
            ReadPicture(catalogue.TexturePathPrefix + progress->CurrentLevelConfig().TextureFilename))
        m_PictureBytes = std::move(*bytes);
}

std::string CreationPanelController::FieldText() const {
    const engine::InputField* field = FilenameInput.Get();
    return field ? field->GetText() : std::string();
}

void CreationPanelController::Load() {
    HideConfirmation();
    const std::string file = FieldText();
    ProgressKeeper* progress = ProgressKeeper::Instance();
    const LevelSettings* level = progress ? progress->FindLevelByFile(file) : nullptr;
    if (level) {
        const std::string pictureName = progress->Catalogue()->TexturePathPrefix + level->TextureFilename;
        if (auto bytes = ReadPicture(pictureName)) {
            // The board's picture and the kept bytes change together, and only after decoding gave
            // a picture, so that the two keep describing the same image.
            if (auto picture = Decode(*bytes)) {
                Board::RequiredActiveInstance().CurrentPicture = picture;
                m_PictureBytes = std::move(*bytes);
            }
        }
        CreationStatusLabel::Say(
            engine::TrFill("Level loaded: {1} with its picture {2}", {file, pictureName}));
    } else {
        CreationStatusLabel::Say(
            engine::TrFill("Level loaded: {1}; it is not in the game, so the picture stays", {file}));
    }
    // A file that cannot be read says so in the log, after the line above.
    if (LevelSerializationSystem* files = LevelSerializationSystem::ActiveInstance())
        files->LoadCurrentFragmentsFromFile(file);
    // The recorded steps belong to the fragments that were there before the load, so undo must not
    // reach back to them.
    if (PlaygroundController* playground = PlaygroundController::ActiveInstance())
        playground->ForgetCreatorSteps();
}

void CreationPanelController::Update() {
    using engine::KeyCode;
    using engine::KeyModifiers;
    const bool undo = engine::Input::GetKeyDown(KeyCode::Z, KeyModifiers::Control);
    const bool redo = engine::Input::GetKeyDown(KeyCode::Z, KeyModifiers::Control | KeyModifiers::Shift);
    if (!undo && !redo)
        return;
    if (engine::EventSystem::Focused())
        return;
    if (const InputManager* input = InputManager::ActiveInstance(); input && input->IsInputBlocked())
        return;
    if (undo)
        Undo();
    else
        Redo();
}

void CreationPanelController::Undo() {
    HideConfirmation();
    if (PlaygroundController* playground = PlaygroundController::ActiveInstance())
        playground->UndoCreatorStep();
}

void CreationPanelController::Redo() {
    HideConfirmation();
    if (PlaygroundController* playground = PlaygroundController::ActiveInstance())
        playground->RedoCreatorStep();
}

void CreationPanelController::Save() {
    const std::string file = FieldText();
    // The question keeps the data file name, so editing the text field while it is open does not
    // change which file gets replaced.
    if (LevelFileSaver::WouldReplace(file)) {
        ShowConfirmation(LevelFileSaver::DataFileName(file));
        return;
    }
    HideConfirmation();
    LevelFileSaver::SaveToAssets(file);
}

void CreationPanelController::ConfirmReplace() {
    // A copy is needed because HideConfirmation clears m_PendingReplace; a reference would be
    // empty by the time of the save.
    const std::string file = m_PendingReplace;
    HideConfirmation();
    if (!file.empty())
        LevelFileSaver::SaveToAssets(file);
}

void CreationPanelController::CancelReplace() {
    if (m_PendingReplace.empty())
        return;
    // Said before hiding, which clears the name the message needs.
    CreationStatusLabel::Say(engine::TrFill("Not saved: {1} stays as it was", {m_PendingReplace}));
    HideConfirmation();
}

void CreationPanelController::ShowConfirmation(const std::string& file) {
    m_PendingReplace = file;
    if (engine::Text* text = ConfirmText.Get())
        text->SetText(engine::TrFill("{1} exists. Replace it?", {file}));
    if (engine::SceneObject* root = ConfirmRoot.Get())
        root->SetActive(true);
    CreationStatusLabel::Say(engine::TrFill("{1} exists: Replace it or Cancel", {file}));
}

void CreationPanelController::HideConfirmation() {
    // Clearing the name disarms ConfirmReplace even when no ConfirmRoot is set.
    m_PendingReplace.clear();
    if (engine::SceneObject* root = ConfirmRoot.Get(); root && root->ActiveSelf())
        root->SetActive(false);
}

void CreationPanelController::NewName() {
    HideConfirmation();
    if (engine::InputField* field = FilenameInput.Get())
        field->SetText(LevelFileSaver::NewFilename(field->GetText()));
}

void CreationPanelController::AddToGame() {
    HideConfirmation();
    ProgressKeeper* progress = ProgressKeeper::Instance();
    std::string error;
    // An empty error is the sign to go ahead, so the checks below set it only when the steps
    // before them succeeded, and the first problem is the one reported. The dereferences in the
    // Add call rely on this, which requires SerializeCurrentLevel to fill error when it returns no
    // text.
    std::optional<std::string> text = LevelFileSaver::SerializeCurrentLevel(error);
    std::shared_ptr<engine::Texture2D> picture = m_PictureBytes.empty() ? nullptr : Decode(m_PictureBytes);
    if (text && !picture)
        error = "the picture on the board cannot be read";
    if (text && picture && (!progress || !progress->Catalogue()))
        error = "there is no catalogue to add to";
    std::optional<LevelAdder::Added> added;
    if (error.empty())
        added = LevelAdder::Add(engine::AssetFiles::Root(), *progress->Catalogue(), *picture, m_PictureBytes,
                                *text, error);
    if (!added) {
        CreationStatusLabel::Say(engine::TrFill("Not added: {1}", {error}));
        return;
    }
    // Past this point progress and its catalogue are known to exist, since added is filled only
    // after those checks passed. Appending comes before the message so that the count includes the
    // new level: with 40 levels before, it says 41.
    progress->AppendLevel(added->Level);
    const std::string file = progress->Catalogue()->DataPathPrefix + added->Level.DataFilename;
    // Play looks the level up by the field's text, so the new file name goes there.
    if (engine::InputField* field = FilenameInput.Get())
        field->SetText(file);
    CreationStatusLabel::Say(
        engine::TrFill("Added to the game as level {1}: {2} and its picture; Play starts it",
                       {engine::NumberText::Format(progress->AllLevelsCount()), file}));
}

void CreationPanelController::Play() {
    HideConfirmation();
    const std::string file = FieldText();
    ProgressKeeper* progress = ProgressKeeper::Instance();
    const LevelSettings* level = progress ? progress->FindLevelByFile(file) : nullptr;
    if (!level) {
        CreationStatusLabel::Say(
            engine::TrFill("Not in the game: add {1} to the game, then play it", {file}));
        return;
    }
    // FindLevelByFile must return an element of Levels() for this subtraction to be valid. The
    // third element lies 2 past the start and gives number 3.
    const int number = static_cast<int>(level - progress->Levels().data()) + 1;
    // Calling an empty std::function would throw, so an unset callback starts nothing.
    if (PlayInGame)
        PlayInGame(number);
}
