#pragma once

#include "services/ReviewOperation.h"

#include <functional>
#include <memory>
#include <string>

// The review client of the desktop build. A review flow can be requested when a store page
// address is configured (the services' StorePageUrl); launching it asks the player through an
// in-game prompt ("Enjoying Fragmora?", rate now / not now), and rate now opens the store page.
// The launch ends without error when the prompt is closed either way.
class StoreReviewClient {
public:
    static constexpr int kNoStorePage = 1;
    static constexpr int kNoPrompt = 2;

    // Shows the prompt and calls back once, on the main thread, when the player has closed it
    // (true: rate now).
    using Prompt = std::function<void(std::function<void(bool rateNow)> closed)>;
    // The app gives its in-game dialog; with none, launches fail with kNoPrompt.
    static void SetPrompt(Prompt prompt);
    // How an address is opened (the platform's opener unless replaced).
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    std::shared_ptr<ReviewOperation> RequestReviewFlow() const;
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) const;

private:
    static inline Prompt s_Prompt;
    static inline std::function<bool(const std::string&)> s_UrlOpener;
};
