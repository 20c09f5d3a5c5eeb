/*
 * Runs the store's review flow as two chained routines: the first requests a review object, the
 * second launches the dialog with it. The members written between the awaits keep a second flow
 * from starting, and a preference ends the asking for good after a success.
 */
#include "services/RateUsController.h"

#include "engine/Component.h"
#include "engine/Preferences.h"

namespace {

constexpr const char* kRatedKey = "app_rated";

} // namespace

RateUsController::RateUsController(engine::Component* persistentManager)
    : m_ReviewManager(std::make_unique<StoreReviewClient>()), m_PersistentManager(persistentManager) {}

bool RateUsController::WasShownAlready() const {
    return engine::Preferences::GetInt(kRatedKey, 0) == 1;
}

void RateUsController::ShowRateUsDialog() {
    // The request flag covers the first await and m_ReviewInfo the second, so together they block
    // a second prompt for the whole flow.
    if (WasShownAlready() || m_ReviewInfo || m_RequestInProgress || !m_PersistentManager)
        return;
    m_RequestInProgress = true;
    IsShown = true;
    m_PersistentManager->StartRoutine(GetReviewObjectOnAndroid());
}

engine::Routine RateUsController::GetReviewObjectOnAndroid() {
    std::shared_ptr<ReviewOperation> request = m_ReviewManager->RequestReviewFlow();
    co_await std::shared_ptr<engine::AsyncOperation>(request);
    m_RequestInProgress = false;
    if (request->ErrorCode != 0) {
        IsShown = false;
        co_return;
    }
    m_ReviewInfo = request->Info;
    co_await m_PersistentManager->StartRoutine(ShowReviewOnAndroid());
}

engine::Routine RateUsController::ShowReviewOnAndroid() {
    std::shared_ptr<ReviewOperation> launch = m_ReviewManager->LaunchReviewFlow(m_ReviewInfo);
    co_await std::shared_ptr<engine::AsyncOperation>(launch);
    // Cleared on failure too: with "app_rated" still unset, a later call can then request a fresh
    // object and try again.
    m_ReviewInfo.reset();
    IsShown = false;
    if (launch->ErrorCode == 0) {
        engine::Preferences::SetInt(kRatedKey, 1);
        engine::Preferences::Save();
    }
}
