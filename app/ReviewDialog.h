#pragma once

#include <functional>

struct UIAssets;

// The desktop review client's prompt: "Enjoying Fragmora?" with rate now and not now, over a dimmed
// screen that stops presses. It survives scene loads and goes once a button is pressed.
class ReviewDialog {
public:
    static constexpr const char* kRateNowButton = "RateNowButton";
    static constexpr const char* kNotNowButton = "NotNowButton";

    // `closed` runs once, with true for rate now.
    static void Show(const UIAssets* assets, std::function<void(bool rateNow)> closed);
};
