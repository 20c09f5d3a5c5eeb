/*
 * Fades the level's picture in and out over the board and blocks input while it is shown. Show and
 * Hide only switch the target and the block; Update moves the opacity there and Apply puts it on
 * the quad.
 */
#include "playground/PicturePreview.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "playground/InputManager.h"
#include "playground/PlaygroundController.h"

#include <algorithm>

void PicturePreview::Show() {
    const PlaygroundController* playground = PlaygroundController::ActiveInstance();
    engine::MeshRenderer* image = Image.Get();
    if (m_Shown || !playground || !image || playground->LevelIsComplete() || playground->CreationMode)
        return;
    m_Shown = true;
    image->GetMaterial().SetMainTexture(playground->CurrentPicture);
    image->GetSceneObject().SetActive(true);
    if (InputManager* input = InputManager::ActiveInstance())
        input->StartBlockingInput(kBlockReason);
    Apply();
}

void PicturePreview::Hide() {
    if (!m_Shown)
        return;
    // The object stays active until Apply has faded it out, but input is free again at once.
    m_Shown = false;
    if (InputManager* input = InputManager::ActiveInstance())
        input->StopBlockingInput(kBlockReason);
}

void PicturePreview::Toggle() {
    if (m_Shown)
        Hide();
    else
        Show();
}

void PicturePreview::Update() {
    // With FadeSeconds 0.25 a frame of 0.05 s gives a step of 0.2, so five frames for a full fade;
    // zero or less switches in one frame.
    const float step = FadeSeconds > 0 ? engine::Time::UnscaledDeltaTime() / FadeSeconds : 1;
    const float target = m_Shown ? 1.0f : 0.0f;
    // The exact comparison works because the clamping below ends on exactly 1 or 0.
    if (m_Opacity == target)
        return;
    m_Opacity = m_Shown ? std::min(1.0f, m_Opacity + step) : std::max(0.0f, m_Opacity - step);
    Apply();
}

void PicturePreview::Apply() {
    engine::MeshRenderer* image = Image.Get();
    if (!image)
        return;
    image->GetMaterial().SetColor({1, 1, 1, m_Opacity});
    if (!m_Shown && m_Opacity <= 0)
        image->GetSceneObject().SetActive(false);
}
