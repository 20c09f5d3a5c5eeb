#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "engine/ui/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

struct PresentationSettings;
class BackgroundMovableController;

// The screen background behind the board: one image and drifting decorative elements whose places
// carry over scene reloads through the session store.
class BackgroundController : public engine::SceneSingleton<BackgroundController> {
public:
    // The session store's key of the elements' places.
    static constexpr const char* kSessionKey = "BackgroundController";

    float GlobalMovementSpeed = 1;
    // Unscaled seconds without a touch after which the drift slows to a halt, until the next touch
    // (0: it never rests). At rest a level's frames change nothing, and a page presents none of them.
    float RestAfterSeconds = 0;
    // How long the drift takes to come to a halt.
    static constexpr float kRestEaseSeconds = 1;

    // The speed the elements drift at in this frame: GlobalMovementSpeed, less while coming to rest.
    // None with less motion.
    float DriftSpeed() const;

    void SetBackground(const PresentationSettings& settings);
    // Puts the elements' places into the session store before a scene reload.
    void SaveStateBeforeReload();
    void SetMainBackgroundImage(engine::Image* image) { MainBackgroundImage = image; }
    // Drops the image kept for the run, so that the next SetBackground loads it afresh.
    static void ForgetLoadedImage();

protected:
    void Awake() override;
    void Update() override;
    void RestoreState();

    engine::Ref<engine::Image> MainBackgroundImage;

private:
    // Follows the touches: the drift's share of its speed, 1 while played, 0 at rest.
    void FollowTouches();

    static std::shared_ptr<engine::Texture2D> LoadSprite(const std::string& name);
    // The active drifting elements, parents before children.
    std::vector<BackgroundMovableController*> DriftingElements() const;

    // The decoded background image lives for the run: every reloaded scene shows the same one.
    static inline std::string s_LoadedName;
    static inline std::shared_ptr<engine::Texture2D> s_LoadedSprite;

    double m_LastTouchTime = 0;
    float m_DriftShare = 1;
};
