#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector2.h"
#include "engine/platform/PhotoListener.h"
#include "shell/PhotoFrame.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class Canvas;
class Image;
class RectTransform;
class SceneObject;
class Text;
class Texture2D;
} // namespace engine

// The player's way to a puzzle of their own photo: asks the platform for a photo (the page's picker;
// on the desktop a dropped file), shows it with a square frame to move and scale, lets the player
// choose how hard, and hands the framed square to the progress keeper to be made.
class NewPuzzleController : public engine::SceneSingleton<NewPuzzleController>, public engine::PhotoListener {
public:
    engine::Ref<engine::SceneObject> FramingPanel;
    // The photo, fitted into PhotoArea (canvas units) around its own centre.
    engine::Ref<engine::Image> PhotoImage;
    engine::Ref<engine::RectTransform> FrameRect;
    engine::Vector2 PhotoArea{960, 960};
    // The difficulty buttons' images, easiest first; the chosen one is tinted.
    std::array<engine::Ref<engine::Image>, 4> DifficultyImages;
    engine::Ref<engine::Text> NoteText;
    // A message to the player (a photo that cannot be used, where to drop one) and its panel.
    engine::Ref<engine::SceneObject> MessagePanel;
    engine::Ref<engine::Text> MessageText;

    // The new-puzzle buttons: the platform's picker, or the message on how to bring a photo.
    void OnNewPuzzleClicked();
    void OnPhotoArriving(const std::string& name) override;
    void OnPhotoPicked(engine::Photo photo) override;
    void ChooseDifficulty(int step);
    int Difficulty() const { return m_Difficulty; }
    // Makes the puzzle of the framed square.
    void ConfirmFraming();
    void CloseFraming();
    void CloseMessage();
    void ShowMessage(const std::string& text);
    bool IsFraming() const { return m_Photo != nullptr; }
    const PhotoFrame& Frame() const { return m_Frame; }
    PhotoFrame& Frame() { return m_Frame; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FollowTouches();
    void ShowFrame();
    // Canvas units per photo pixel.
    float DisplayScale() const;
    engine::Vector2 CanvasPoint(engine::Vector2 screen) const;

    std::shared_ptr<engine::Texture2D> m_Photo;
    PhotoFrame m_Frame;
    int m_Difficulty;
    bool m_Dragging = false;
    engine::Vector2 m_LastPoint;
    float m_LastSpread = 0;
};
