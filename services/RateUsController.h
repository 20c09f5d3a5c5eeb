#pragma once

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/StoreReviewClient.h"

#include <memory>

namespace engine {
class Component;
}

// Asks the store's review client for its review dialog until one review flow has completed without
// error, which "app_rated" then remembers for good. Runs its two steps as routines on a persistent
// component that its owner lends it.
class RateUsController {
public:
    explicit RateUsController(engine::Component* persistentManager);

    // True when a review flow has completed without error ("app_rated" is 1).
    bool WasShownAlready() const;
    void ShowRateUsDialog();

    // From the prompt's start until the flow ends or fails.
    bool IsShown = false;

private:
    engine::Routine GetReviewObjectOnAndroid();
    engine::Routine ShowReviewOnAndroid();

    std::unique_ptr<StoreReviewClient> m_ReviewManager;
    std::shared_ptr<ReviewInfo> m_ReviewInfo;
    bool m_RequestInProgress = false;
    engine::Ref<engine::Component> m_PersistentManager;
};
