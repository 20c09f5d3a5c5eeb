/*
 * Builds the whole UI of the main scene in code: one canvas, the controllers on its root object,
 * and the bars and panels beneath it. Build adds the controllers first and passes their addresses
 * on in Wiring; the builders bind buttons to them and store in their fields the objects they later
 * show, hide or write to. Creation order is stacking order, so the top bar comes first and the
 * panels that must cover it follow. Creation mode leaves out the level labels, the playing buttons
 * and the photo panels. A change of language restarts the level, because texts are translated
 * while the scene is built.
 */
#include "app/MainSceneUI.h"

#include "app/GameAssets.h"
#include "app/MainScenePhotoUI.h"
#include "app/UIFactory.h"
#include "engine/SceneObject.h"
#include "engine/Translations.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "levels/ProgressKeeper.h"
#include "playground/PicturePreview.h"
#include "playground/PlaygroundController.h"
#include "shell/BoardNoticeController.h"
#include "shell/FPSCounter.h"
#include "shell/GalleryController.h"
#include "shell/GameLanguage.h"
#include "shell/LevelLabelController.h"
#include "shell/OptionsController.h"
#include "shell/TestingPlayerNameController.h"
#include "shell/TestingUIController.h"
#include "shell/ThumbnailGrid.h"
#include "shell/TilesHomeLabel.h"
#include "shell/UIManager.h"

#include <cmath>

using engine::Color;
using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using engine::Vector2;

namespace {

constexpr Color kWhite = UIFactory::kCream, kSoftWhite = UIFactory::kSoftCream, kGold = UIFactory::kGold,
                kInk = UIFactory::kInk, kCard = UIFactory::kCard;
// Dark enough to set a card off, yet the board stays visible through it.
const Color kDim{0.03f, 0.04f, 0.08f, 0.62f};
constexpr Vector2 kTop = UIFactory::kTop, kBottom = UIFactory::kBottom, kCentre = UIFactory::kCentre,
                  kTopLeft = UIFactory::kTopLeft, kTopRight = UIFactory::kTopRight;
constexpr float kShadow = UIFactory::kPanelShadow;

// What the UI's components need from one another while the scene is built.
struct Wiring {
    // Both pointers are null until Build has added the components. The builders use them without a
    // test, so they must be set before the first builder runs.
    UIManager* UI = nullptr;
    OptionsController* Options = nullptr;
};

Transform& Of(engine::Component& component) {
    return component.GetTransform();
}

// In creation mode the creation panel takes the level label's place. Returns the frame-rate label,
// which is a debug object: players never see it.
SceneObject* BuildTopBar(const UIFactory& ui, Transform& root, const Wiring& wiring, bool creationMode) {
    if (!creationMode) {
        // Midway between the column of buttons on the left (to x 234) and the round buttons on the
        // right (from x 618 of 1080), and as wide as the room between them.
        constexpr float kX = -114, kWidth = 360;
        // On a canvas 1080 wide the centre is 540 - 114 = 426, so a label 360 wide spans 246 to
        // 606 and keeps 12 clear of the buttons on both sides.
        engine::Text* caption = ui.Label("LevelCaption", root, {kTop, {kX, -34}, {kWidth, 50}},
                                         engine::Tr("LEVEL"), 32, true, kGold);
        // The box is 200 high, from 80 to 280 below the top, and so overlaps the home label that
        // starts at 176. Aligning the text to the upper edge keeps a single line of it above that
        // label.
        engine::Text* level = ui.Label("LevelLabel", root, {kTop, {kX, -80}, {kWidth, 200}}, "", 84, true,
                                       kWhite, engine::TextAnchor::UpperCenter);
        auto* label = level->GetSceneObject().AddComponent<LevelLabelController>();
        label->MyText = level;
        label->Caption = caption;
        engine::Text* home =
            ui.Label("TilesHomeLabel", root, {kTop, {kX, -176}, {kWidth, 44}}, "", 30, false, kSoftWhite);
        home->GetSceneObject().AddComponent<TilesHomeLabel>()->MyText = home;
    }

    // The button shows a picture and no caption, so its name for assistive tools has to be given
    // separately.
    ui.MakeButton("OptionsButton", root, {kTopRight, {-34, -34}, {132, 132}}, "button_options",
                  UIFactory::Call(wiring.Options, &OptionsController::ShowOptions))
        ->AccessibleName = engine::Tr("Options");

    if (!creationMode) {
        // The three buttons on the left are 84 high and start 96 apart, at 96, 192 and 288, which
        // leaves gaps of 12. Their callbacks look the target up at the press instead of keeping a
        // pointer, so a press does nothing while no playground or preview is active.
        engine::Button* hint =
            ui.MakeButton("HintButton", root, {kTopLeft, {34, -96}, {200, 84}}, "button_debug", [] {
                if (PlaygroundController* playground = PlaygroundController::ActiveInstance())
                    playground->ShowHint();
            });
        ui.Caption(*hint, engine::Tr("Hint"), 34, kWhite);
        engine::Button* look =
            ui.MakeButton("LookButton", root, {kTopLeft, {34, -192}, {200, 84}}, "button_debug", [] {
                if (PicturePreview* preview = PicturePreview::ActiveInstance())
                    preview->Toggle();
            });
        // A finger holds the picture up; the mouse and the keyboard switch it on and off.
        look->SetHoldListener([](bool held) {
            // Showing and hiding are called outright and not through Toggle, so letting go hides
            // the picture whatever state it was in before.
            if (PicturePreview* preview = PicturePreview::ActiveInstance())
                held ? preview->Show() : preview->Hide();
        });
        ui.Caption(*look, engine::Tr("Picture"), 34, kWhite);
        engine::Button* undo =
            ui.MakeButton("UndoButton", root, {kTopLeft, {34, -288}, {200, 84}}, "button_debug", [] {
                if (PlaygroundController* playground = PlaygroundController::ActiveInstance())
                    playground->UndoPutDown();
            });
        ui.Caption(*undo, engine::Tr("Undo"), 34, kWhite);
    }

    // Made in both modes. It ends 84 below the top, just above the hint button at 96. The object
    // is returned so that Build can list it with the debug row.
    engine::Text* fps = ui.Label("FpsLabel", root, {kTopLeft, {40, -40}, {300, 44}}, "", 28, false,
                                 {1, 1, 1, 0.5f}, engine::TextAnchor::UpperLeft);
    fps->GetSceneObject().AddComponent<FPSCounter>();
    return &fps->GetSceneObject();
}

// The row is returned to Build, which puts it in the UIManager's DebugObjects, so the three
// buttons are shown or hidden as one.
SceneObject* BuildDebugRow(const UIFactory& ui, Transform& root, const Wiring& wiring) {
    engine::RectTransform* row = UIFactory::Element("DebugRow", root, {kBottom, {0, 22}, {760, 84}});
    // One line of the table below. The action is a pointer to a UIManager method, so a further
    // button needs a new entry and no new code.
    struct Entry {
        const char* Name;
        const char* Caption;
        float X;
        void (UIManager::*Action)();
    };
    // Buttons 230 wide at -260, 0 and 260 leave gaps of 30 and reach from -375 to 375, inside the
    // row's 760. The captions do not pass through the translation, as players do not see them.
    const Entry entries[] = {{"DebugPrevious", "\u25C0  Level", -260, &UIManager::OnDebugMoveToPrev},
                             {"DebugNext", "Level  \u25B6", 0, &UIManager::OnDebugMoveToNext},
                             {"DebugReset", "Reset", 260, &UIManager::ResetProgress}};
    for (const Entry& entry : entries) {
        engine::Button* button = ui.MakeButton(entry.Name, Of(*row), {kCentre, {entry.X, 0}, {230, 84}},
                                               "button_debug", UIFactory::Call(wiring.UI, entry.Action));
        ui.Caption(*button, entry.Caption, 30, kWhite);
    }
    return &row->GetSceneObject();
}

// The normal and the final ending: a title and a button on to the next level.
SceneObject* BuildEnding(const UIFactory& ui, Transform& panel, const Wiring& wiring, const char* name,
                         const char* title, const char* caption) {
    // The title and caption arrive untranslated: the caller marks them with TrLater, and Tr looks
    // them up here. The ending fills the panel it is given, so two endings lie in the same place
    // and one of them must be off.
    engine::RectTransform* ending = UIFactory::FillingElement(name, panel);
    ui.Label("Title", Of(*ending), {kTop, {0, -kShadow - 30}, {900, 90}}, engine::Tr(title), 62, true,
             kWhite);
    // Both endings give this button the same name and action; what follows is decided in UIManager
    // and not here.
    engine::Button* next =
        ui.MakeButton(MainSceneUI::kNextLevelButton, Of(*ending), {kBottom, {0, kShadow + 28}, {600, 150}},
                      "button_next", UIFactory::Call(wiring.UI, &UIManager::OnNextLevelClicked));
    // Left of the arrow the button's image carries.
    ui.Caption(*next, engine::Tr(caption), 50, kInk, {-44, 2});
    return &ending->GetSceneObject();
}

// The rating row hides after a vote and shows the thanks that lie beneath it.
SceneObject* BuildRating(const UIFactory& ui, Transform& panel, const Wiring& wiring) {
    // The thanks are made first so that the row covers them. Below the shadow margin they take 160
    // to 360 and the row 112 to 362, at the same width; moving or shrinking the row could let them
    // show before the vote.
    ui.Label("Thanks", panel, {kTop, {0, -kShadow - 160}, {900, 200}}, engine::Tr("Thanks for your vote!"),
             40, false, kSoftWhite);
    // The row has no sprite but is filled with the card colour, so it blends into the panel while
    // it hides the text beneath.
    engine::Image* row =
        ui.Picture("RatingRow", panel, {kTop, {0, -kShadow - 112}, {900, 250}}, nullptr, kCard);
    ui.Label("Prompt", Of(*row), {kTop, {0, 0}, {900, 60}}, engine::Tr("Did you like this picture?"), 38,
             false, kSoftWhite);
    ui.MakeButton("LikeButton", Of(*row), {kBottom, {-112, 0}, {170, 170}}, "button_like",
                  UIFactory::Call(wiring.UI, &UIManager::LikeLevel))
        ->AccessibleName = engine::Tr("Like");
    ui.MakeButton("DislikeButton", Of(*row), {kBottom, {112, 0}, {170, 170}}, "button_dislike",
                  UIFactory::Call(wiring.UI, &UIManager::DislikeLevel))
        ->AccessibleName = engine::Tr("Dislike");
    return &row->GetSceneObject();
}

// Fills fields of two controllers: the testing controller gets the two endings to choose between,
// and UIManager gets the rating row.
SceneObject* BuildEndPanel(const UIFactory& ui, Transform& root, const Wiring& wiring,
                           TestingUIController& testing) {
    engine::Image* panel = ui.Picture("EndLevelPanel", root, {kBottom, {0, 16}, {1000, 620}}, "panel_end");
    // The panel stops presses, so that nothing beneath it is pressed through it.
    panel->RaycastTarget = true;
    if (!ui.HasSprite("panel_end"))
        panel->SetColor(kCard);
    Transform& card = Of(*panel);
    testing.NormalUI = BuildEnding(ui, card, wiring, "NormalUI", engine::TrLater("Well done!"),
                                   engine::TrLater("Next level"));
    testing.FinalUI = BuildEnding(ui, card, wiring, "FinalUI", engine::TrLater("All pictures solved!"),
                                  engine::TrLater("Play again"));
    // The normal ending is the one shown at first. This switch belongs to the ending itself, so it
    // holds when the panel around it is shown or hidden.
    testing.FinalUI->SetActive(false);
    wiring.UI->RatingPanelObjects = {BuildRating(ui, card, wiring)};
    // Switched off once the content is in place; the caller keeps the returned object as
    // UIManager's EndLevelPanel.
    panel->GetSceneObject().SetActive(false);
    return &panel->GetSceneObject();
}

// A full-screen dimmed layer that stops presses, with a card in the upper middle.
engine::Image* BuildModal(const UIFactory& ui, Transform& root, const char* name, const char* card,
                          Vector2 cardSize, Vector2 cardPosition = {0, 160}) {
    // The layer starts hidden, and the card is returned rather than the layer, because callers add
    // their content to the card. To show or hide the whole modal they go back up with
    // Parent()->Owner(); switching the card alone would leave the dimmed layer in place.
    engine::RectTransform* layer = UIFactory::FillingElement(name, root);
    auto* dim = layer->GetSceneObject().AddComponent<engine::Image>();
    dim->SetColor(kDim);
    engine::Image* panel = ui.Picture("Card", Of(*layer), {kCentre, cardPosition, cardSize}, card);
    // The name of the sprite differs between modals, so the test uses the one passed in; without
    // it the card gets a plain fill.
    if (!ui.HasSprite(card))
        panel->SetColor(kCard);
    layer->GetSceneObject().SetActive(false);
    return panel;
}

// A switch of the options: its name on the left, its state on the right.
engine::Text* BuildSwitchRow(const UIFactory& ui, Transform& card, const char* name,
                             const std::string& caption, float y, std::function<void()> onClick) {
    // Measured from the row's centre, the caption spans -276 to 148 and the state 165 to 295, so
    // they stay apart inside the row's half-width of 340. The state is returned empty for the
    // options controller to fill.
    engine::Button* row =
        ui.MakeButton(name, card, {kTop, {0, y}, {680, 104}}, "button_plain", std::move(onClick));
    ui.Label("Caption", Of(*row), {kCentre, {-64, 2}, {424, 90}}, caption, 36, false, kInk,
             engine::TextAnchor::MiddleLeft);
    return ui.Label("State", Of(*row), {kCentre, {230, 2}, {130, 90}}, "", 36, true, kInk,
                    engine::TextAnchor::MiddleRight);
}

// The settings for the eyes and the hands, and the way to the gallery of solved pictures.
void BuildAccessibilityRows(const UIFactory& ui, Transform& card, const Wiring& wiring) {
    // The switches start 124 apart, at 430, 554 and 678: a height of 104 and a gap of 20. The
    // gallery button follows after 144, and the wider gap of 40 sets it off from the switches. A
    // new row has to move what lies below it.
    OptionsController& options = *wiring.Options;
    options.PaletteState =
        BuildSwitchRow(ui, card, "PaletteButton", engine::Tr("Colour-blind safe colours"), -kShadow - 430,
                       UIFactory::Call(wiring.Options, &OptionsController::OnColourBlindPaletteToggle));
    options.LargerTextState =
        BuildSwitchRow(ui, card, "LargerTextButton", engine::Tr("Larger text"), -kShadow - 554,
                       UIFactory::Call(wiring.Options, &OptionsController::OnLargerTextToggle));
    options.ReducedMotionState =
        BuildSwitchRow(ui, card, "ReducedMotionButton", engine::Tr("Reduced motion"), -kShadow - 678,
                       UIFactory::Call(wiring.Options, &OptionsController::OnReducedMotionToggle));
    engine::Button* gallery =
        ui.MakeButton("GalleryButton", card, {kTop, {0, -kShadow - 822}, {680, 104}}, "button_plain",
                      UIFactory::Call(wiring.Options, &OptionsController::ShowGallery));
    ui.Caption(*gallery, engine::Tr("Solved pictures"), 38, kInk, {0, 2});
}

SceneObject* BuildOptionsPanel(const UIFactory& ui, Transform& root, const Wiring& wiring) {
    engine::Image* card = BuildModal(ui, root, "OptionsPanel", "panel_settings", {820, 1240}, {0, 40});
    ui.Label("Title", Of(*card), {kTop, {0, -kShadow - 36}, {700, 90}}, engine::Tr("Options"), 60, true,
             kWhite);
    // One callback serves both sound buttons. They have the same place and size, so one must be
    // hidden while the other shows; the controller gets both objects for that below.
    auto toggle = UIFactory::Call(wiring.Options, &OptionsController::OnAudioToggle);
    engine::Button* on = ui.MakeButton("ButtonAudioOn", Of(*card), {kTop, {0, -kShadow - 140}, {600, 140}},
                                       "button_sound_on", toggle);
    ui.Caption(*on, engine::Tr("Sound on"), 46, kWhite, {40, 2});
    engine::Button* off = ui.MakeButton("ButtonAudioOff", Of(*card), {kTop, {0, -kShadow - 140}, {600, 140}},
                                        "button_sound_off", toggle);
    ui.Caption(*off, engine::Tr("Sound off"), 46, kWhite, {40, 2});
    ui.MakeButton("CloseButton", Of(*card), {kTopRight, {-kShadow - 22, -kShadow - 22}, {110, 110}},
                  "button_close", UIFactory::Call(wiring.Options, &OptionsController::HideOptions))
        ->AccessibleName = engine::Tr("Close");
    // A new language shows once the scene is built again in it.
    engine::Button* language =
        ui.MakeButton("LanguageButton", Of(*card), {kTop, {0, -kShadow - 306}, {520, 104}}, "button_plain",
                      [options = engine::Ref<OptionsController>(wiring.Options)] {
                          // The order counts: the language is chosen before the restart, so that
                          // the scene is rebuilt with the new texts. Without a keeper the choice
                          // still stands, but the captions already made stay as they are until the
                          // next build.
                          GameLanguage::ChooseNext();
                          if (OptionsController* live = options.Get())
                              live->HideOptions();
                          if (ProgressKeeper* keeper = ProgressKeeper::Instance())
                              keeper->RestartSameLevel();
                      });
    ui.Caption(*language, GameLanguage::ChoiceCaption(), 38, kInk, {0, 2});
    BuildAccessibilityRows(ui, Of(*card), wiring);
    engine::Button* done =
        ui.MakeButton("DoneButton", Of(*card), {kBottom, {0, kShadow + 34}, {380, 124}}, "button_plain",
                      UIFactory::Call(wiring.Options, &OptionsController::HideOptions));
    ui.Caption(*done, engine::Tr("Done"), 46, kInk, {0, 2});
    // The card's parent is the dimmed layer, and that is what the controller must switch, so that
    // the dimming goes with the card.
    wiring.Options->OptionsPanelRoot = &Of(*card).Parent()->Owner();
    wiring.Options->ButtonAudioOn = &on->GetSceneObject();
    wiring.Options->ButtonAudioOff = &off->GetSceneObject();
    return wiring.Options->OptionsPanelRoot.Get();
}

// The solved levels' pictures, pages of three by three, and the way back.
void BuildGalleryPanel(const UIFactory& ui, Transform& root, GalleryController& gallery) {
    // Has the same card size and place as the options panel, from which it is opened, and is made
    // after it, so that it lies above.
    engine::Image* card = BuildModal(ui, root, "GalleryPanel", "panel_settings", {820, 1240}, {0, 40});
    ui.Label("Title", Of(*card), {kTop, {0, -kShadow - 36}, {480, 90}}, engine::Tr("Solved pictures"), 56,
             true, kWhite);
    ui.MakeButton("GalleryCloseButton", Of(*card), {kTopRight, {-kShadow - 22, -kShadow - 22}, {110, 110}},
                  "button_close", UIFactory::Call(&gallery, &GalleryController::HideGallery));
    engine::RectTransform* area =
        UIFactory::Element("Thumbnails", Of(*card), {kTop, {0, -kShadow - 150}, {700, 860}});
    // The grid gets its font, sprite and caption colour here; the controller receives it through
    // the Grid field.
    auto* grid = area->GetSceneObject().AddComponent<ThumbnailGrid>();
    grid->LabelFont = ui.FontFor(false);
    grid->PageButtonSprite = ui.SpriteNamed("button_plain");
    grid->PageCaptionColor = kWhite;
    gallery.Grid = grid;
    engine::Text* empty =
        ui.Label("EmptyNotice", Of(*card), {kCentre, {0, 40}, {640, 300}},
                 engine::Tr("Solve a level and its picture will wait for you here"), 42, false, kSoftWhite);
    // The notice is left switched on inside the hidden panel, and the controller gets its object
    // to decide when it shows.
    gallery.EmptyNotice = &empty->GetSceneObject();
    engine::Button* back =
        ui.MakeButton("GalleryDoneButton", Of(*card), {kBottom, {0, kShadow + 34}, {380, 124}},
                      "button_plain", UIFactory::Call(&gallery, &GalleryController::HideGallery));
    ui.Caption(*back, engine::Tr("Done"), 46, kInk, {0, 2});
    // Again the dimmed layer and not the card, so that closing the gallery also frees the screen
    // beneath.
    gallery.GalleryRoot = &Of(*card).Parent()->Owner();
}

// Over the empty board of a level that could not be loaded: the notice and the way on. No dimmed
// layer, so that the debug controls and the options stay within reach.
SceneObject* BuildLevelLoadFailedPanel(const UIFactory& ui, Transform& root, const Wiring& wiring) {
    engine::Image* panel =
        ui.Picture("LevelLoadFailedPanel", root, {kCentre, {0, 160}, {820, 640}}, "panel_options");
    // With no layer behind it, the panel stops presses on its own area and leaves the rest of the
    // screen open.
    panel->RaycastTarget = true;
    if (!ui.HasSprite("panel_options"))
        panel->SetColor(kCard);
    Transform& card = Of(*panel);
    // The text is 60 in size in a box 640 wide, so it has to wrap: a translation longer than the
    // box would otherwise run over the card's edge.
    ui.Label("Message", card, {kTop, {0, -kShadow - 60}, {640, 220}},
             engine::Tr(MainSceneUI::kLevelLoadFailedText), 60, true, kWhite)
        ->SetHorizontalOverflow(engine::TextOverflow::Wrap);
    // This has its own name and action, apart from the end panel's button, because no level was
    // played: skipping is a different step from going on after a solved one.
    engine::Button* next =
        ui.MakeButton(MainSceneUI::kSkipLevelButton, card, {kBottom, {0, kShadow + 60}, {600, 150}},
                      "button_next", UIFactory::Call(wiring.UI, &UIManager::SkipLevelThatFailedToLoad));
    ui.Caption(*next, engine::Tr("Next level"), 50, kInk, {-44, 2});
    panel->GetSceneObject().SetActive(false);
    return &panel->GetSceneObject();
}

// Over the top of the board, letting presses through: the board is full, but not right yet.
void BuildFullBoardNotice(const UIFactory& ui, Transform& root, BoardNoticeController& controller) {
    // The picture is not made a raycast target, unlike the panels, so that the board under it can
    // still be used. It spans 630 to 730 above the screen's centre.
    engine::Image* notice =
        ui.Picture("FullBoardNotice", root, {kCentre, {0, 680}, {900, 100}}, nullptr, kCard);
    ui.Label("Message", Of(*notice), {kCentre, {0, 0}, {860, 96}}, engine::Tr(MainSceneUI::kFullBoardText),
             40, true, kWhite);
    controller.Notice = &notice->GetSceneObject();
    // The controller keeps the object and lives on the root, so it stays active while the notice
    // is off.
    notice->GetSceneObject().SetActive(false);
}

engine::InputField* BuildNameField(const UIFactory& ui, Transform& card) {
    // White leaves the sprite's own colours unchanged. Without the sprite the box would be a solid
    // block, so a white of 0.12 opacity marks the field instead.
    engine::Image* box = ui.Picture("PlayerNameField", card, {kCentre, {0, 10}, {720, 130}}, "input_field",
                                    ui.HasSprite("input_field") ? Color::White() : Color{1, 1, 1, 0.12f});
    box->RaycastTarget = true;
    auto* field = box->GetSceneObject().AddComponent<engine::InputField>();
    field->CharacterLimit = 24;
    // Shared by the placeholder and the typed text, so that both start at the same point. In a box
    // 720 wide it leaves 40 free on either side.
    const Vector2 inner{640, 110};
    field->Placeholder = ui.Label("Placeholder", Of(*box), {kCentre, {}, inner}, engine::Tr("Your name"), 46,
                                  false, {1, 1, 1, 0.35f}, engine::TextAnchor::MiddleLeft);
    field->TextComponent = ui.Label("Text", Of(*box), {kCentre, {}, inner}, "", 46, false, kWhite,
                                    engine::TextAnchor::MiddleLeft);
    return field;
}

SceneObject* BuildPlayerNamePanel(const UIFactory& ui, Transform& root, const Wiring& wiring) {
    engine::Image* card = BuildModal(ui, root, "PlayerNamePanel", "panel_name", {900, 680});
    ui.Label("Title", Of(*card), {kTop, {0, -kShadow - 36}, {800, 90}}, engine::Tr("Who is playing?"), 56,
             true, kWhite);
    ui.Label("Subtitle", Of(*card), {kTop, {0, -kShadow - 130}, {800, 60}},
             engine::Tr("Enter your name to start testing"), 34, false, kSoftWhite);
    // The field goes to UIManager, whose EnterPlayerName the start button below calls; the two
    // must belong to the same component.
    wiring.UI->PlayerName = BuildNameField(ui, Of(*card));
    engine::Button* start =
        ui.MakeButton("StartButton", Of(*card), {kBottom, {0, kShadow + 40}, {380, 124}}, "button_plain",
                      UIFactory::Call(wiring.UI, &UIManager::EnterPlayerName));
    ui.Caption(*start, engine::Tr("Start"), 46, kInk, {0, 2});
    // Returns the dimmed layer, still hidden, for the name controller to switch as a whole.
    return &Of(*card).Parent()->Owner();
}

} // namespace

engine::Canvas* MainSceneUI::Build(const GameAssets& assets) {
    const UIFactory ui(assets.UI.get());
    engine::Canvas* canvas = UIFactory::MakeCanvas("GameUI", 0);
    SceneObject& root = canvas->GetSceneObject();
    Wiring wiring;
    // The controllers sit on the canvas's own object and not on the panels, so hiding a panel
    // leaves them active. They must exist before the builders below bind buttons to them.
    wiring.UI = root.AddComponent<UIManager>();
    wiring.Options = root.AddComponent<OptionsController>();
    auto* testing = root.AddComponent<TestingUIController>();
    auto* playerName = root.AddComponent<TestingPlayerNameController>();
    auto* notice = root.AddComponent<BoardNoticeController>();

    Transform& transform = root.GetTransform();
    SceneObject* fps = BuildTopBar(ui, transform, wiring, assets.MainScene.CreationMode);
    // Made here, below the panels that dim what lies under them, so that an open panel stops these
    // buttons as it stops the top bar's.
    engine::RectTransform* photoButtons =
        assets.MainScene.CreationMode ? nullptr : UIFactory::FillingElement("PhotoButtons", transform);
    // The debug row and the frame-rate label are made in different places but handled as one
    // group.
    wiring.UI->DebugObjects = {BuildDebugRow(ui, transform, wiring), fps};
    // Must come before the photo UI, which puts a button of its own on this panel.
    wiring.UI->EndLevelPanel = BuildEndPanel(ui, transform, wiring, *testing);
    wiring.UI->LevelLoadFailedPanel = BuildLevelLoadFailedPanel(ui, transform, wiring);
    BuildFullBoardNotice(ui, transform, *notice);
    // The options, gallery and name panels follow the end panel and the load-failure panel, so
    // they cover both when opened.
    BuildOptionsPanel(ui, transform, wiring);
    BuildGalleryPanel(ui, transform, *root.AddComponent<GalleryController>());
    playerName->RootToControl = BuildPlayerNamePanel(ui, transform, wiring);
    // Null in creation mode, which therefore has no photo panels. Otherwise they are built last
    // and lie over the rest, while their top buttons go into the layer made earlier, beneath the
    // panels.
    if (photoButtons)
        MainScenePhotoUI::Build(assets.UI.get(), transform, Of(*photoButtons),
                                wiring.UI->EndLevelPanel->GetTransform());
    return canvas;
}
