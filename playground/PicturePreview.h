#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

namespace engine {
class MeshRenderer;
}

// A look at the whole picture: shown over the board, fading in and out, while the board rests as it
// does under the options panel.
class PicturePreview : public engine::SceneSingleton<PicturePreview> {
public:
    // The quad over the board that shows the picture; its object is hidden while the look is off.
    engine::Ref<engine::MeshRenderer> Image;
    float FadeSeconds = 0.25f;

    void Show();
    void Hide();
    void Toggle();
    bool IsShown() const { return m_Shown; }
    // How far the picture has faded in, 0 … 1.
    float Opacity() const { return m_Opacity; }

    // The input block reason while the picture is shown.
    static constexpr const char* kBlockReason = "preview";

protected:
    void Awake() override { s_ActiveInstance = this; }
    void Update() override;

private:
    void Apply();

    bool m_Shown = false;
    float m_Opacity = 0;
};
