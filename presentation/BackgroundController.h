#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

struct PresentationSettings;

// The drifting screen background behind the board.
class BackgroundController : public engine::Behaviour<BackgroundController> {
public:
    static BackgroundController* ActiveInstance() { return s_ActiveInstance.Get(); }

    void SetBackground(const PresentationSettings& settings);
    // Puts the decorative elements' places into the session store before a scene reload.
    void SaveStateBeforeReload();

protected:
    void Awake() override { s_ActiveInstance = this; }

private:
    static inline engine::Ref<BackgroundController> s_ActiveInstance;
};
