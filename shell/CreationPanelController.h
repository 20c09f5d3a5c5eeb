#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class InputField;
class SceneObject;
class Text;
} // namespace engine

// The level file controls of the creation panel: load a level with its picture, save (asking
// before a file is replaced), a new free name, add the level to the game and play it there; and
// the undo and redo of the board's changes.
class CreationPanelController : public engine::SceneSingleton<CreationPanelController> {
public:
    engine::Ref<engine::InputField> FilenameInput;
    // The question shown before a save replaces a file, with its text.
    engine::Ref<engine::SceneObject> ConfirmRoot;
    engine::Ref<engine::Text> ConfirmText;
    // Starts the game on a catalogue level number (the scenes are the app's).
    std::function<void(int level)> PlayInGame;

    // The JPEG file of the picture on the board, for a level added to the game.
    void UsePicture(std::vector<std::uint8_t> bytes) { m_PictureBytes = std::move(bytes); }

    void Load();
    // Saves to the named file; a file that exists is replaced only after ConfirmReplace.
    void Save();
    void ConfirmReplace();
    void CancelReplace();
    void NewName();
    void AddToGame();
    void Play();
    // The last Generate, edit or Pack undone, and redone.
    void Undo();
    void Redo();

protected:
    void Awake() override { s_ActiveInstance = this; }
    void Start() override;
    // Ctrl+Z and Ctrl+Shift+Z, unless a text field takes the typing or a panel stops the input.
    void Update() override;

private:
    std::string FieldText() const;
    void ShowConfirmation(const std::string& file);
    void HideConfirmation();

    std::vector<std::uint8_t> m_PictureBytes;
    std::string m_PendingReplace;
};
