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
    static std::shared_ptr<engine::Texture2D> LoadSprite(const std::string& name);
    // The active drifting elements, parents before children.
    std::vector<BackgroundMovableController*> DriftingElements() const;

    // The decoded background image lives for the run: every reloaded scene shows the same one.
    static inline std::string s_LoadedName;
    static inline std::shared_ptr<engine::Texture2D> s_LoadedSprite;
};
