/*
 * Builds the panels through which a player's photo is framed, turned into a puzzle and listed, and
 * connects them to three components it adds to the root's object. The components come first,
 * because the buttons' callbacks and the panel builders need their addresses. A builder makes a
 * hidden layer, fills it with labels and buttons, and stores the parts that change later in public
 * fields of its controller, so that no search by name is needed. The builders' order sets what
 * lies on top: the message panel is made last, so it can cover the framing panel.
 */
#include "app/MainScenePhotoUI.h"

#include "app/UIAssets.h"
#include "app/UIFactory.h"
#include "engine/SceneObject.h"
#include "engine/Translations.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "levels/PuzzleDifficulty.h"
#include "shell/MyPuzzlesController.h"
#include "shell/NewPuzzleController.h"
#include "shell/PhotoPuzzleMaker.h"
#include "shell/ThumbnailGrid.h"

#include <string>

using engine::Color;
using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using engine::Vector2;

namespace {

constexpr Color kWhite = UIFactory::kCream, kSoftWhite = UIFactory::kSoftCream, kGold = UIFactory::kGold,
                kInk = UIFactory::kInk, kCard = UIFactory::kCard;
// At 0.92 opacity the board beneath nearly disappears. The message panel uses 0.62 instead, so
// what it interrupts stays visible.
const Color kDeepDim{0.03f, 0.04f, 0.08f, 0.92f};
constexpr Vector2 kTop = UIFactory::kTop, kBottom = UIFactory::kBottom, kCentre = UIFactory::kCentre,
                  kTopRight = UIFactory::kTopRight, kBottomLeft = UIFactory::kBottomLeft;
// Offsets from a card's edge begin with this margin, negative from the top and positive from the
// bottom, so that the content keeps clear of the panel's border.
constexpr float kShadow = UIFactory::kPanelShadow;

Transform& Of(engine::Component& component) {
    return component.GetTransform();
}

// A full-screen layer that stops presses; hidden.
engine::RectTransform* Layer(Transform& root, const char* name, Color dim) {
    // The image sits on the filling element itself, so the area that stops presses is the whole
    // screen. The layer is switched off before the caller adds children to it; the caller then
    // stores the layer's object as a controller's panel.
    engine::RectTransform* layer = UIFactory::FillingElement(name, root);
    auto* image = layer->GetSceneObject().AddComponent<engine::Image>();
    image->SetColor(dim);
    image->RaycastTarget = true;
    layer->GetSceneObject().SetActive(false);
    return layer;
}

// Position counts from the centre of the parent layer. Without the panel sprite the picture is a
// bare rectangle, so it is tinted with the card colour to set off the light text.
engine::Image* Card(const UIFactory& ui, Transform& parent, Vector2 position, Vector2 size) {
    engine::Image* card = ui.Picture("Card", parent, {kCentre, position, size}, "panel_options");
    if (!ui.HasSprite("panel_options"))
        card->SetColor(kCard);
    card->RaycastTarget = true;
    return card;
}

// A gold border of the square frame, with a faint light inside it.
engine::RectTransform* BuildFrame(const UIFactory& ui, Transform& photo) {
    // The 100 by 100 size is a starting value. The edges are anchored to the frame's sides, so
    // they follow when the rect is resized and need no update of their own.
    engine::RectTransform* frame = UIFactory::Element("Frame", photo, {kCentre, {}, {100, 100}});
    frame->GetSceneObject().AddComponent<engine::Image>()->SetColor({1, 1, 1, 0.08f});
    constexpr float kEdge = 6;
    struct Edge {
        const char* Name;
        Vector2 Min, Max, Pivot, Size;
    };
    // An edge stretches along one axis, where its size of 0 means the frame's full length, and is
    // 6 thick on the other. The pivot lies on the same side as the anchors, so the line grows
    // inwards: in a frame 100 high the top edge covers 94 to 100, and the outer size stays that of
    // the rect.
    const Edge edges[] = {{"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, kEdge}},
                          {"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, kEdge}},
                          {"Left", {0, 0}, {0, 1}, {0, 0.5f}, {kEdge, 0}},
                          {"Right", {1, 0}, {1, 1}, {1, 0.5f}, {kEdge, 0}}};
    for (const Edge& edge : edges) {
        // The placement is left empty, as the anchors, pivot and size set below replace it.
        engine::Image* line = ui.Picture(edge.Name, Of(*frame), {}, nullptr, kGold);
        auto* rect = line->GetComponent<engine::RectTransform>();
        rect->AnchorMin = edge.Min;
        rect->AnchorMax = edge.Max;
        rect->Pivot = edge.Pivot;
        rect->AnchoredPosition = {};
        rect->SizeDelta = edge.Size;
    }
    return frame;
}

// The controller's PhotoArea is read while building, so it must have its value before this runs.
// The other fields go the opposite way: they are filled here for the controller to use.
void BuildFraming(const UIFactory& ui, Transform& root, NewPuzzleController& flow) {
    engine::RectTransform* layer = Layer(root, "FramingPanel", kDeepDim);
    Transform& panel = Of(*layer);
    ui.Label("Title", panel, {kTop, {0, -110}, {1000, 90}}, engine::Tr("Frame your photo"), 60, true, kWhite);
    engine::Image* photo = ui.Picture("Photo", panel, {kCentre, {0, 240}, flow.PhotoArea}, nullptr);
    flow.PhotoImage = photo;
    // The frame is a child of the photo, so its position is measured from the photo's centre and
    // not from the screen's.
    flow.FrameRect = BuildFrame(ui, Of(*photo));
    ui.Label("Hint", panel, {kCentre, {0, -280}, {1000, 50}},
             engine::Tr("Drag the frame; pinch or scroll to resize it"), 34, false, kSoftWhite);
    flow.NoteText = ui.Label("Note", panel, {kCentre, {0, -335}, {1000, 50}}, "", 32, false, kGold);
    ui.Label("DifficultyCaption", panel, {kCentre, {0, -405}, {1000, 50}}, engine::Tr("How hard?"), 36, true,
             kWhite);
    // Buttons 240 wide stand 260 apart, which leaves 20 between them. The first is at -390, so
    // indices 0 to 3 give -390, -130, 130 and 390; the row is centred for four steps and needs
    // another start for a different count.
    for (int i = 0; i < PuzzleDifficulty::kCount; ++i) {
        // Object names count from 1, while the callback and the image array use the index from 0.
        const std::string name = "Difficulty" + std::to_string(i + 1);
        engine::Button* button = ui.MakeButton(
            name.c_str(), panel, {kCentre, {-390.0f + 260.0f * static_cast<float>(i), -480}, {240, 96}},
            "button_plain", UIFactory::Call(&flow, &NewPuzzleController::ChooseDifficulty, i));
        ui.Caption(*button, engine::Tr(PuzzleDifficulty::Steps()[static_cast<size_t>(i)].Name), 32, kInk,
                   {0, 2});
        // Stored under the index the callback passes, so that the chosen step and its picture
        // match.
        flow.DifficultyImages[static_cast<size_t>(i)] = button->GetComponent<engine::Image>();
    }
    engine::Button* make =
        ui.MakeButton(MainScenePhotoUI::kMakePuzzleButton, panel, {kCentre, {0, -650}, {440, 130}},
                      "button_plain", UIFactory::Call(&flow, &NewPuzzleController::ConfirmFraming));
    ui.Caption(*make, engine::Tr("Make puzzle"), 46, kInk, {0, 2});
    ui.MakeButton("CloseButton", panel, {kTopRight, {-40, -40}, {110, 110}}, "button_close",
                  UIFactory::Call(&flow, &NewPuzzleController::CloseFraming));
    flow.FramingPanel = &layer->GetSceneObject();
}

void BuildMessage(const UIFactory& ui, Transform& root, NewPuzzleController& flow) {
    engine::RectTransform* layer = Layer(root, "PhotoMessagePanel", {0.03f, 0.04f, 0.08f, 0.62f});
    engine::Image* card = Card(ui, Of(*layer), {0, 160}, {820, 560});
    // The text starts empty: one panel serves different messages, and the flow keeps the label to
    // write them.
    flow.MessageText =
        ui.Label("Message", Of(*card), {kTop, {0, -kShadow - 50}, {680, 280}}, "", 42, false, kWhite);
    engine::Button* ok =
        ui.MakeButton("OkButton", Of(*card), {kBottom, {0, kShadow + 40}, {380, 124}}, "button_plain",
                      UIFactory::Call(&flow, &NewPuzzleController::CloseMessage));
    ui.Caption(*ok, engine::Tr("OK"), 46, kInk, {0, 2});
    flow.MessagePanel = &layer->GetSceneObject();
}

// The maker owns no widgets of its own: it gets the status text, the fill, the two buttons and the
// panel from here.
void BuildMaking(const UIFactory& ui, Transform& root, PhotoPuzzleMaker& maker) {
    engine::RectTransform* layer = Layer(root, "MakingPanel", kDeepDim);
    engine::Image* card = Card(ui, Of(*layer), {0, 160}, {860, 600});
    Transform& panel = Of(*card);
    ui.Label("Title", panel, {kTop, {0, -kShadow - 40}, {760, 80}}, engine::Tr("Making your puzzle"), 54,
             true, kWhite);
    maker.StatusText = ui.Label("Status", panel, {kCentre, {0, 70}, {760, 110}}, "", 38, false, kSoftWhite);
    // The bar takes its width from the maker, so a fill as wide as ProgressWidth ends exactly at
    // the bar's right side.
    engine::Image* bar = ui.Picture("ProgressBar", panel, {kCentre, {0, -30}, {maker.ProgressWidth, 44}},
                                    nullptr, {1, 1, 1, 0.15f});
    engine::Image* fill = ui.Picture("ProgressFill", Of(*bar), {}, nullptr, kGold);
    // The fill hangs on the bar's left side, stretched to its height, with the pivot on the left
    // and no width. Raising the width alone makes it grow to the right: half of ProgressWidth
    // covers the left half.
    auto* fillRect = fill->GetComponent<engine::RectTransform>();
    fillRect->AnchorMin = {0, 0};
    fillRect->AnchorMax = {0, 1};
    fillRect->Pivot = {0, 0.5f};
    fillRect->AnchoredPosition = {};
    fillRect->SizeDelta = {0, 0};
    maker.ProgressFill = fillRect;
    engine::Button* cancel =
        ui.MakeButton(MainScenePhotoUI::kCancelMakingButton, panel, {kBottom, {0, kShadow + 40}, {380, 124}},
                      "button_plain", UIFactory::Call(&maker, &PhotoPuzzleMaker::Cancel));
    ui.Caption(*cancel, engine::Tr("Cancel"), 46, kInk, {0, 2});
    // Back has the same place, size and action as Cancel and differs in its caption. It starts
    // switched off, since the two would cover each other; the maker gets both objects so that it
    // can swap them.
    engine::Button* back = ui.MakeButton("BackButton", panel, {kBottom, {0, kShadow + 40}, {380, 124}},
                                         "button_plain", UIFactory::Call(&maker, &PhotoPuzzleMaker::Cancel));
    ui.Caption(*back, engine::Tr("Back"), 46, kInk, {0, 2});
    back->GetSceneObject().SetActive(false);
    maker.CancelButton = &cancel->GetSceneObject();
    maker.BackButton = &back->GetSceneObject();
    maker.Panel = &layer->GetSceneObject();
}

void BuildMyPuzzles(const UIFactory& ui, const UIAssets* assets, Transform& root, MyPuzzlesController& list,
                    NewPuzzleController& flow) {
    engine::RectTransform* layer = Layer(root, "MyPuzzlesPanel", kDeepDim);
    Transform& panel = Of(*layer);
    ui.Label("Title", panel, {kTop, {0, -110}, {1000, 90}}, engine::Tr("My puzzles"), 60, true, kWhite);
    list.ModeText = ui.Label("Mode", panel, {kTop, {0, -200}, {1000, 50}}, "", 34, false, kSoftWhite);
    engine::RectTransform* area = UIFactory::Element("Grid", panel, {kCentre, {0, 120}, {1000, 1160}});
    auto* grid = area->GetSceneObject().AddComponent<ThumbnailGrid>();
    grid->Columns = 3;
    grid->Rows = 3;
    // The assets may be null; the grid then keeps its own font and page-button sprite.
    if (assets) {
        grid->LabelFont = assets->Regular;
        grid->PageButtonSprite = assets->Sprite("button_debug");
    }
    list.Grid = grid;
    list.EmptyText =
        ui.Label("Empty", panel, {kCentre, {0, 200}, {900, 200}},
                 engine::Tr("No puzzles yet: make one of your own photo"), 42, false, kSoftWhite);
    engine::Button* remove =
        ui.MakeButton("DeleteButton", panel, {kCentre, {-250, -690}, {380, 124}}, "button_debug",
                      UIFactory::Call(&list, &MyPuzzlesController::ToggleDeleting));
    list.DeleteCaption = ui.Caption(*remove, engine::Tr("Delete"), 40, kWhite, {0, 2});
    list.DeleteButton = &remove->GetSceneObject();
    engine::Button* fresh =
        ui.MakeButton("NewPuzzleFromList", panel, {kCentre, {250, -690}, {380, 124}}, "button_plain",
                      [list = Ref<MyPuzzlesController>(&list), flow = Ref<NewPuzzleController>(&flow)] {
                          if (MyPuzzlesController* live = list.Get())
                              live->Hide();
                          if (NewPuzzleController* live = flow.Get())
                              live->OnNewPuzzleClicked();
                      });
    ui.Caption(*fresh, engine::Tr("New puzzle"), 40, kInk, {0, 2});
    ui.MakeButton("CloseButton", panel, {kTopRight, {-40, -40}, {110, 110}}, "button_close",
                  UIFactory::Call(&list, &MyPuzzlesController::Hide));
    list.Panel = &layer->GetSceneObject();
}

} // namespace

void MainScenePhotoUI::Build(const UIAssets* assets, Transform& root, Transform& topBar,
                             Transform& endPanel) {
    const UIFactory ui(assets);
    SceneObject& owner = root.Owner();
    // Added to the root's object and not to a panel, so that switching a panel off leaves its
    // controller active.
    auto* flow = owner.AddComponent<NewPuzzleController>();
    auto* maker = owner.AddComponent<PhotoPuzzleMaker>();
    auto* list = owner.AddComponent<MyPuzzlesController>();
    // Beside the options button, in its style.
    ui.MakeButton(kNewPuzzleButton, topBar, {kTopRight, {-182, -34}, {132, 132}}, "button_new_puzzle",
                  UIFactory::Call(flow, &NewPuzzleController::OnNewPuzzleClicked));
    // The step to the left is 148, a button's 132 and a gap of 16: from -34 for the options to
    // -182 and then -330.
    ui.MakeButton(kMyPuzzlesButton, topBar, {kTopRight, {-330, -34}, {132, 132}}, "button_my_puzzles",
                  UIFactory::Call(list, &MyPuzzlesController::Show));
    // This button has the same object name as the one in the top bar, so a search must also go by
    // the parent to tell them apart.
    ui.MakeButton(kNewPuzzleButton, endPanel, {kBottomLeft, {kShadow + 24, kShadow + 34}, {132, 132}},
                  "button_new_puzzle", UIFactory::Call(flow, &NewPuzzleController::OnNewPuzzleClicked));
    // The first panel made lies lowest, so a new call here must be placed by what it has to cover.
    BuildMyPuzzles(ui, assets, root, *list, *flow);
    BuildFraming(ui, root, *flow);
    BuildMaking(ui, root, *maker);
    BuildMessage(ui, root, *flow);
}
