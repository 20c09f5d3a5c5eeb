#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "playground/FullBoardListener.h"

namespace engine {
class SceneObject;
}

// The short notice over the board that the board is full but some fragments are not at home; it
// hides itself after a few seconds, or at once on completion.
class BoardNoticeController : public engine::SceneSingleton<BoardNoticeController>, public FullBoardListener {
public:
    engine::Ref<engine::SceneObject> Notice;
    // How long the notice stays, in seconds of unscaled time.
    float ShowSeconds = 2.5f;

    void OnBoardFullButWrong() override;
    bool NoticeShown() const;

protected:
    void Awake() override;
    void Update() override;

private:
    float m_TimeLeft = 0;
};
