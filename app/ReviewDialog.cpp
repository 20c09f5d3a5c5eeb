/*
 * Builds a modal question with two buttons on a canvas of its own and passes the answer to a
 * callback. Both buttons share one copy of that callback, and its being empty marks the dialog as
 * answered. A press empties it, destroys the dialog and then calls the callback, in that order.
 */
#include "app/ReviewDialog.h"

#include "app/UIFactory.h"
#include "engine/Color.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Translations.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "playground/KeyboardPlay.h"

#include <memory>

namespace {

// Above the game's UI and its options, below the loading canvas.
constexpr int kSortingOrder = 50;
const engine::Color kDim{0, 0, 0, 0.55f};
constexpr engine::Color kCard = UIFactory::kCard, kWhite = UIFactory::kCream, kInk = UIFactory::kInk;
constexpr engine::Vector2 kCentre = UIFactory::kCentre, kTop = UIFactory::kTop;

} // namespace

void ReviewDialog::Show(const UIAssets* assets, std::function<void(bool rateNow)> closed) {
    const UIFactory ui(assets);
    engine::Canvas* canvas = UIFactory::MakeCanvas("ReviewDialog", kSortingOrder);
    engine::SceneObject& root = canvas->GetSceneObject();
    // The canvas has to outlive a scene change, or the question would vanish unanswered and the
    // callback would never run.
    engine::SceneObject::DontDestroyOnLoad(root);
    engine::RectTransform* layer = UIFactory::FillingElement("Dim", root.GetTransform());
    layer->GetSceneObject().AddComponent<engine::Image>()->SetColor(kDim);
    engine::Image* card =
        ui.Picture("Card", layer->GetTransform(), {kCentre, {0, 160}, {820, 560}}, "panel_options");
    // Without the panel sprite the card gets a flat colour, so the cream title still has a
    // background to stand out from.
    if (!ui.HasSprite("panel_options"))
        card->SetColor(kCard);
    ui.Label("Title", card->GetTransform(), {kTop, {0, -64}, {760, 90}}, engine::Tr("Enjoying Fragmora?"), 60,
             true, kWhite);

    // The first press closes the dialog; a second one in the same frame changes nothing.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(closed));
    // The handlers hold a Ref and not a bare pointer, so a press can check that the dialog still
    // exists before destroying it.
    engine::Ref<engine::SceneObject> dialog(&root);
    auto press = [answer, dialog](bool rateNow) {
        return [answer, dialog, rateNow] {
            if (!*answer)
                return;
            // The callback moves to a local before the shared copy is cleared, so it can still be
            // called after the dialog is destroyed. The explicit clearing is needed because a
            // moved-from std::function is not guaranteed to be empty. `closed` must hold a
            // function, since an empty one counts as already answered.
            auto done = std::move(*answer);
            *answer = nullptr;
            if (engine::SceneObject* live = dialog.Get())
                live->Destroy();
            done(rateNow);
        };
    };
    struct Choice {
        const char* Name;
        const char* Caption;
        float Y;
        bool RateNow;
    };
    for (const Choice& choice : {Choice{kRateNowButton, engine::TrLater("Rate now"), 10, true},
                                 Choice{kNotNowButton, engine::TrLater("Not now"), -150, false}}) {
        engine::Button* button =
            ui.MakeButton(choice.Name, card->GetTransform(), {kCentre, {0, choice.Y}, {600, 130}},
                          "button_plain", press(choice.RateNow));
        ui.Label("Caption", button->GetTransform(), {kCentre, {0, 0}, {600, 130}}, engine::Tr(choice.Caption),
                 48, true, kInk);
    }
    // This comes last because the buttons have to exist under the root before the focus can go to
    // one of them.
    if (KeyboardPlay* keys = KeyboardPlay::ActiveInstance())
        keys->FocusFirstControlIn(root);
}
