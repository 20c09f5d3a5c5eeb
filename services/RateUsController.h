#pragma once

#include "engine/Ref.h"

namespace engine {
class Component;
}

// Decides when to show the store's in-app review prompt; runs its routines on a host component.
class RateUsController {
public:
    explicit RateUsController(engine::Component* host) : m_Host(host) {}

    void ShowRateUsDialog();

private:
    engine::Ref<engine::Component> m_Host;
};
