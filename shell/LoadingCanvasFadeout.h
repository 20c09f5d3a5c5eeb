#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "shell/ILoaderInitializable.h"

#include <vector>

namespace engine {
class Image;
class SceneObject;
} // namespace engine

// Fades the loading canvas out once the main scene is active: the logos first, the background
// last, and then ends the loading sequence. The background stops presses until the game shows
// through it. Sits on the loading controller's own object and starts
// disabled; the stage change to FadingOut enables it.
class LoadingCanvasFadeout : public engine::Behaviour<LoadingCanvasFadeout>, public ILoaderInitializable {
public:
    std::vector<engine::Ref<engine::Image>> LogoImagesToControl;
    engine::Ref<engine::SceneObject> BackgroundImageToControl;
    // Fade progress units per second.
    float FadeOutSpeed = 2;

    void OnLoadingStageChanged(LoadingSceneStage newStage) override;

    static float LogoAlpha(float progress);
    static float BackgroundAlpha(float progress);

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Image> m_BackgroundImage;
    float m_Progress = 0;
    bool m_Started = false;
};
