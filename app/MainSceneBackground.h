#pragma once

namespace engine {
class Camera;
}
class UIFactory;

// Builds the main scene's background: a canvas drawn by the main camera behind the board, with the
// presentation settings' image and decorative shapes that drift across it.
class MainSceneBackground {
public:
    // How fast the shapes drift while the level is played; completing it sets full speed.
    static constexpr float kPlaySpeed = 0.35f;
    // Where the platform rests (a page on a phone), an untouched level stops drifting after this.
    static constexpr float kRestAfterSeconds = 8;
    // hasImage: the presentation settings name a background image.
    static void Build(const UIFactory& ui, engine::Camera& camera, bool hasImage);
};
