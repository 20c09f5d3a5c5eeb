/*
 * Runs the two steps of a rating prompt. RequestReviewFlow ends before it returns, with the store
 * page in Info or an error code; LaunchReviewFlow takes that Info and ends only when the prompt
 * calls back. The prompt and the opener are static, shared by all clients.
 */
#include "services/StoreReviewClient.h"

#include "engine/EngineState.h"
#include "engine/platform/UrlOpener.h"
#include "services/CloudServices.h"

namespace {

// No prompt and the platform's way of opening a page, as a run starts.
[[maybe_unused]] const bool kResetRegistered = engine::EngineState::AddReset([] {
    StoreReviewClient::SetPrompt(nullptr);
    StoreReviewClient::SetUrlOpener(nullptr);
});

} // namespace

void StoreReviewClient::SetPrompt(Prompt prompt) {
    s_Prompt = std::move(prompt);
}

void StoreReviewClient::SetUrlOpener(std::function<bool(const std::string&)> opener) {
    s_UrlOpener = std::move(opener);
}

std::shared_ptr<ReviewOperation> StoreReviewClient::RequestReviewFlow() const {
    auto operation = std::make_shared<ReviewOperation>();
    std::shared_ptr<CloudServices> services = CloudServices::Instance();
    const std::string url = services ? services->Settings().StorePageUrl : std::string();
    if (url.empty()) {
        operation->Finish(kNoStorePage);
        return operation;
    }
    // Info is set before Finish, so whoever sees the operation done finds it there.
    operation->Info = std::make_shared<ReviewInfo>(ReviewInfo{url});
    operation->Finish(0);
    return operation;
}

std::shared_ptr<ReviewOperation>
StoreReviewClient::LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) const {
    auto operation = std::make_shared<ReviewOperation>();
    // A null info, as a failed request leaves it, also ends with kNoPrompt.
    if (!s_Prompt || !info) {
        operation->Finish(kNoPrompt);
        return operation;
    }
    const std::string url = info->StorePageUrl;
    // The callback holds its own copies of the operation and the address, since it may run long
    // after this method has returned.
    s_Prompt([operation, url](bool rateNow) {
        if (rateNow)
            s_UrlOpener ? s_UrlOpener(url) : engine::UrlOpener::Open(url);
        operation->Finish(0);
    });
    return operation;
}
