/*
 * Builds the level editor's controls on one canvas and connects them to the objects that do the
 * work. The canvas root carries the generator and the panel controller, added before the rows
 * because the rows point at them. Text typed in the number fields goes straight to the generator's
 * setters; the file, play, undo and redo buttons call the panel controller; generate, pack and
 * deselect look up the live PlaygroundController on each click. The row builders hand back two
 * rectangles, which tell the view where the top rows end and the bottom rows begin.
 */
#include "app/CreationPanel.h"

#include "app/Game.h"
#include "app/GameAssets.h"
#include "app/UIFactory.h"
#include "authoring/CreationStatusLabel.h"
#include "authoring/GeneratorEngine.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/Translations.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "levels/ProgressKeeper.h"
#include "playground/PlaygroundController.h"
#include "shell/CreationPanelController.h"
#include "shell/CreationView.h"

#include <functional>

using engine::Color;
using engine::Transform;
using engine::Vector2;

namespace {

const Color kWhite = UIFactory::kCream;
const Color kSoftWhite{0.97f, 0.96f, 0.93f, 0.75f};
const Color kInk = UIFactory::kInk;
// The text of a field whose value the generator refused.
const Color kRefused{1, 0.45f, 0.4f, 1};
constexpr Vector2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f};
// At the bottom of the screen, under the board and the packed heap that the view fits above them:
// the editing row over the row of the game, in the reference layout's units from the bottom.
constexpr float kGameRowY = 36;
// Comes to 136. The step of 100 has to stay larger than the 80-unit height of the game row's
// buttons, or the two rows would run into each other.
constexpr float kActionRowY = kGameRowY + 100;

Transform& Of(engine::Component& component) {
    return component.GetTransform();
}

// A call on the scene's live instance at the moment of the click.
template <typename T>
std::function<void()> OnActive(std::function<void(T&)> action) {
    // Looked up on each click rather than kept, so the panel can be built before T has an
    // instance, and a click while there is none does nothing.
    return [action] {
        if (T* live = T::ActiveInstance())
            action(*live);
    };
}

// The text area is smaller than the box by 36 in width and 16 in height, so a 200 by 84 box gives
// the text 164 by 68. characterLimit is 5 for the generator's numbers and 64 for the file name.
engine::InputField* Field(const UIFactory& ui, Transform& parent, const char* name,
                          const UIFactory::Place& place, const std::string& text, int characterLimit) {
    // Without the sprite a full white tint would swallow the white text, so a faint one takes its
    // place.
    engine::Image* box = ui.Picture(name, parent, place, "input_field",
                                    ui.HasSprite("input_field") ? Color::White() : Color{1, 1, 1, 0.12f});
    box->RaycastTarget = true;
    auto* field = box->GetSceneObject().AddComponent<engine::InputField>();
    field->CharacterLimit = characterLimit;
    const Vector2 inner{place.Size.x - 36, place.Size.y - 16};
    field->TextComponent = ui.Label("Text", Of(*box), {kCentre, {}, inner}, "", 40, false, kWhite,
                                    engine::TextAnchor::MiddleLeft);
    field->SetText(text);
    return field;
}

// Captions reach both Button overloads untranslated, marked with TrLater by the callers, and Tr
// translates them as the label is made.
void Button(const UIFactory& ui, Transform& parent, const char* name, const UIFactory::Place& place,
            const char* caption, std::function<void()> onClick) {
    engine::Button* button = ui.MakeButton(name, parent, place, "button_plain", std::move(onClick));
    // Inside the button's rounded ends; a longer caption shrinks.
    ui.Label("Caption", Of(*button), {kCentre, {0, 2}, {place.Size.x - 28, place.Size.y}},
             engine::Tr(caption), 32, true, kInk);
}

// The three fields of the generator, each with its caption, calling the setters as the text changes.
void BuildGeneratorRow(const UIFactory& ui, Transform& root, GeneratorEngine& generator) {
    struct Entry {
        const char* Name;
        const char* Caption;
        float X;
        int GeneratorEngine::*Value;
        bool (GeneratorEngine::*Set)(const std::string&);
    };
    const Entry entries[] = {
        {"MaxTilesField", engine::TrLater("Fragments"), -390, &GeneratorEngine::MaxTiles,
         &GeneratorEngine::SetMaxTiles},
        {"MaxSizeField", engine::TrLater("Largest"), -150, &GeneratorEngine::MaxSize,
         &GeneratorEngine::SetMaxSize},
        {"SmallestPercentField", engine::TrLater("Smallest %"), 90,
         &GeneratorEngine::PercentageForSmallestMerge, &GeneratorEngine::SetSmallestPercent},
    };
    for (const Entry& e : entries) {
        ui.Label("Caption", root, {kTop, {e.X, -60}, {220, 40}}, engine::Tr(e.Caption), 30, false,
                 kSoftWhite);
        engine::InputField* field = Field(ui, root, e.Name, {kTop, {e.X, -104}, {200, 84}},
                                          engine::NumberText::Format(generator.*e.Value), 5);
        // Added after Field has put in the first text, so showing the present value does not call
        // the setter. The lambda copies e because the entries table is gone once this function
        // returns, and it holds the generator and the label through references that are checked
        // before use.
        field->AddValueChangedListener([ref = engine::Ref<GeneratorEngine>(&generator),
                                        label = engine::Ref<engine::Text>(field->TextComponent),
                                        e](const std::string& text) {
            GeneratorEngine* live = ref.Get();
            if (!live)
                return;
            const bool accepted = (live->*e.Set)(text);
            // This runs on each change, so a half-typed entry is judged like a finished one; the
            // next text that the setter accepts turns the colour back.
            if (engine::Text* shown = label.Get())
                shown->SetColor(accepted ? kWhite : kRefused);
            if (accepted)
                return;
            // Read after the refusal, so the message gives the number the generator holds now.
            // With 12 held for Largest, a refused empty field says "No number in Largest: Generate
            // uses 12", while a refused x is quoted as no whole number.
            const std::string uses = engine::NumberText::Format(live->*e.Value);
            CreationStatusLabel::Say(
                text.empty()
                    ? engine::TrFill("No number in {1}: Generate uses {2}", {engine::Tr(e.Caption), uses})
                    : engine::TrFill("\"{1}\" is no whole number in {2}: Generate uses {3}",
                                     {text, engine::Tr(e.Caption), uses}));
        });
    }
}

// Unlike the overload above, this one is bound to the given controller, through a reference tested
// on each click, and returns the button so that a caller can take its rectangle.
engine::Button* Button(const UIFactory& ui, Transform& parent, const char* name,
                       const UIFactory::Place& place, const char* caption,
                       CreationPanelController& controller, void (CreationPanelController::*action)()) {
    engine::Button* button = ui.MakeButton(name, parent, place, "button_plain",
                                           [ref = engine::Ref<CreationPanelController>(&controller), action] {
                                               if (CreationPanelController* live = ref.Get())
                                                   (live->*action)();
                                           });
    ui.Label("Caption", Of(*button), {kCentre, {0, 2}, place.Size}, engine::Tr(caption), 34, true, kInk);
    return button;
}

// Asked before a save replaces a file; it covers the row of the game buttons while it shows.
void BuildConfirmation(const UIFactory& ui, Transform& root, CreationPanelController& controller) {
    // Across the card's 1060 units the question takes 20 to 620, Replace 630 to 830 and Cancel 850
    // to 1050, so widening one of them means moving the others.
    engine::Image* card = ui.Picture("ReplaceConfirmation", root, {kBottom, {0, kGameRowY - 6}, {1060, 92}},
                                     nullptr, Color{0.08f, 0.09f, 0.16f, 0.96f});
    // Stops presses that miss Replace and Cancel from reaching the game row's buttons behind the
    // card.
    card->RaycastTarget = true;
    controller.ConfirmText = ui.Label("Question", Of(*card), {{0, 0.5f}, {20, 0}, {600, 80}}, "", 28, false,
                                      kWhite, engine::TextAnchor::MiddleLeft);
    Button(ui, Of(*card), "ReplaceButton", {kCentre, {200, 0}, {200, 80}}, engine::TrLater("Replace"),
           controller, &CreationPanelController::ConfirmReplace);
    Button(ui, Of(*card), "CancelButton", {kCentre, {420, 0}, {200, 80}}, engine::TrLater("Cancel"),
           controller, &CreationPanelController::CancelReplace);
    controller.ConfirmRoot = &card->GetSceneObject();
    card->GetSceneObject().SetActive(false);
}

// The level file's name with its controls, the game's row and the status line under them.
// Returns the status line, the lowest of the rows at the top.
engine::RectTransform* BuildFileRow(const UIFactory& ui, Transform& root, GeneratorEngine& generator,
                                    CreationPanelController& controller) {
    engine::InputField* name = Field(ui, root, "FilenameField", {kTop, {-250, -206}, {520, 84}}, "", 64);
    generator.FilenameInput = name;
    controller.FilenameInput = name;
    Button(ui, root, "LoadButton", {kTop, {90, -206}, {150, 84}}, engine::TrLater("Load"), controller,
           &CreationPanelController::Load);
    Button(ui, root, "SaveButton", {kTop, {255, -206}, {150, 84}}, engine::TrLater("Save"), controller,
           &CreationPanelController::Save);
    Button(ui, root, "NewNameButton", {kTop, {420, -206}, {150, 84}}, engine::TrLater("New"), controller,
           &CreationPanelController::NewName);
    Button(ui, root, "AddToGameButton", {kBottom, {-165, kGameRowY}, {465, 80}},
           engine::TrLater("Add to the game"), controller, &CreationPanelController::AddToGame);
    Button(ui, root, "PlayButton", {kBottom, {330, kGameRowY}, {300, 80}}, engine::TrLater("Play"),
           controller, &CreationPanelController::Play);
    BuildConfirmation(ui, root, controller);
    engine::Text* status = ui.Label("Status", root, {kTop, {0, -282}, {1060, 44}}, "", 26, false, kSoftWhite);
    status->GetSceneObject().AddComponent<CreationStatusLabel>()->MyText = status;
    return status->GetSceneObject().GetComponent<engine::RectTransform>();
}

// Returns a button of the editing row, the highest of the rows at the bottom.
engine::RectTransform* BuildActionRow(const UIFactory& ui, Transform& root,
                                      CreationPanelController& controller) {
    struct Entry {
        const char* Name;
        const char* Caption;
        float X;
        void (PlaygroundController::*Action)();
    };
    // With Undo and Redo below, the row has five buttons 212 units apart and 206 wide, which
    // leaves 6 between neighbours.
    const Entry entries[] = {
        {"GenerateButton", engine::TrLater("Generate"), -424, &PlaygroundController::GenerateFragments},
        {"PackButton", engine::TrLater("Pack"), -212, &PlaygroundController::PackCurrentFragments},
        {"DeselectButton", engine::TrLater("Deselect"), 0, &PlaygroundController::DeselectCurrentBlock}};
    for (const Entry& e : entries)
        Button(
            ui, root, e.Name, {kBottom, {e.X, kActionRowY}, {206, 96}}, e.Caption,
            OnActive<PlaygroundController>([action = e.Action](PlaygroundController& p) { (p.*action)(); }));
    engine::Button* undo = Button(ui, root, "UndoButton", {kBottom, {212, kActionRowY}, {206, 96}},
                                  engine::TrLater("Undo"), controller, &CreationPanelController::Undo);
    Button(ui, root, "RedoButton", {kBottom, {424, kActionRowY}, {206, 96}}, engine::TrLater("Redo"),
           controller, &CreationPanelController::Redo);
    // Another button of this row would serve as well, since they share one offset from the bottom
    // and one height.
    return undo->GetSceneObject().GetComponent<engine::RectTransform>();
}

} // namespace

void CreationPanel::Build(const GameAssets& assets) {
    const UIFactory ui(assets.UI.get());
    // Below the game's UI, so that the options panel's dimming covers it and stops its presses.
    engine::Canvas* canvas = UIFactory::MakeCanvas("CreationUI", -1);
    engine::SceneObject& root = canvas->GetSceneObject();
    auto* generator = root.AddComponent<GeneratorEngine>();
    auto* controller = root.AddComponent<CreationPanelController>();
    // Keeps its own copy of the assets, because the callback is called after Build has returned.
    controller->PlayInGame = [assets](int level) {
        // A registered scene builder holds the assets it was given by copy, so turning creation
        // mode off and changing the levels only take effect through a new registration, which has
        // to come before PlayLevel. Editing a local copy leaves the captured assets as they were
        // for the next call.
        GameAssets game = assets;
        game.MainScene.CreationMode = false;
        ProgressKeeper& progress = ProgressKeeper::RequiredInstance();
        // Asked for at the moment of play, not when the panel is built, so the game gets the
        // catalogue as it stands then.
        game.Levels = progress.Catalogue();
        Game::RegisterMainScene(game);
        progress.PlayLevel(level);
    };
    BuildGeneratorRow(ui, root.GetTransform(), *generator);
    auto* view = root.AddComponent<CreationView>();
    view->PanelCanvas = canvas;
    view->HeapFloorY = assets.MainScene.PackingFloorTop;
    view->TopRowsEnd = BuildFileRow(ui, root.GetTransform(), *generator, *controller);
    view->BottomRowsStart = BuildActionRow(ui, root.GetTransform(), *controller);
}
