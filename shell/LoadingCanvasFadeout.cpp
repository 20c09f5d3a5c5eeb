/*
 * Turns one growing progress value into two alpha curves and paints them on the logos and the
 * background. The stage change enables the component, Start looks up the background's image, and
 * Update then runs the fade. At the end it reports the sequence complete and switches itself off.
 */
#include "shell/LoadingCanvasFadeout.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "shell/LoadingSceneController.h"

#include <algorithm>

namespace {

// Below this the background counts as gone.
constexpr float kInvisibleAlpha = 0.001f;

void SetAlpha(engine::Image& image, float alpha) {
    engine::Color color = image.GetColor();
    color.a = alpha;
    image.SetColor(color);
}

} // namespace

void LoadingCanvasFadeout::OnLoadingStageChanged(LoadingSceneStage newStage) {
    if (newStage == LoadingSceneStage::FadingOut)
        SetEnabled(true);
}

// Full up to progress 0.5 and gone at 1.5; at a speed of 2 that is 0.25 and 0.75 seconds.
float LoadingCanvasFadeout::LogoAlpha(float progress) {
    return std::clamp(1.5f - progress, 0.0f, 1.0f);
}

// Full up to progress 1.67 or so and gone at about 2.33, so the logos have vanished before the
// background starts to fade.
float LoadingCanvasFadeout::BackgroundAlpha(float progress) {
    return std::clamp(3.5f - 1.5f * progress, 0.0f, 1.0f);
}

void LoadingCanvasFadeout::Start() {
    if (engine::SceneObject* background = BackgroundImageToControl.Get())
        m_BackgroundImage = background->GetComponent<engine::Image>();
    m_Started = true;
}

void LoadingCanvasFadeout::Update() {
    if (!m_Started)
        return;
    m_Progress += FadeOutSpeed * engine::Time::UnscaledDeltaTime();
    const float logoAlpha = LogoAlpha(m_Progress);
    const float backgroundAlpha = BackgroundAlpha(m_Progress);
    for (const auto& logo : LogoImagesToControl)
        if (engine::Image* image = logo.Get())
            SetAlpha(*image, logoAlpha);
    if (engine::Image* background = m_BackgroundImage.Get()) {
        SetAlpha(*background, backgroundAlpha);
        // Once the game shows through, a press on what the player sees reaches it.
        if (backgroundAlpha < 1)
            background->RaycastTarget = false;
    }
    // Tests the computed alpha, not the image's, so the sequence also ends when there is no
    // background image.
    if (backgroundAlpha < kInvisibleAlpha) {
        if (LoadingSceneController* controller = LoadingSceneController::Instance())
            controller->ChangeStageWithNotification(LoadingSceneStage::Complete);
        SetEnabled(false);
        m_Started = false;
    }
}
