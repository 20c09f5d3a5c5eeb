/*
 * Puts together a one-screen scene for trying out uploads and downloads by hand. Build places a
 * CryptoManager on the canvas root, gives it its settings, a status label and the size field, and
 * lays the widgets out from the top down. The two buttons share one maker of click callbacks,
 * which binds a CryptoManager method to the name field. The wiring happens once, in Build;
 * afterwards the scene runs on its components and the callbacks they hold.
 */
#include "app/ConsoleScene.h"

#include "app/GameAssets.h"
#include "app/UIFactory.h"
#include "engine/Camera.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "tools/CryptoManager.h"

using engine::Color;
using engine::Vector2;

namespace {

constexpr Vector2 kTop{0.5f, 1};
const Color kBackdrop{0.09f, 0.1f, 0.14f, 1};
const Color kWhite = Color::White();
const Color kSoft{1, 1, 1, 0.6f};
const Color kInk{0.12f, 0.13f, 0.18f, 1};

engine::Transform& Of(engine::Component& component) {
    return component.GetSceneObject().GetTransform();
}

// y is the caption's offset from the top centre, negative downwards, and the box is placed 70
// below it: for -520 the caption is at -520 and the box at -590. The caption's text doubles as the
// faint placeholder inside the box.
engine::InputField* Field(const UIFactory& ui, engine::Transform& root, const char* name, float y,
                          const char* caption, const char* text) {
    ui.Label("Caption", root, {kTop, {0, y}, {900, 60}}, caption, 36, false, kSoft);
    engine::Image* box = ui.Picture(name, root, {kTop, {0, y - 70}, {900, 120}}, "input_field",
                                    ui.HasSprite("input_field") ? kWhite : Color{1, 1, 1, 0.12f});
    box->RaycastTarget = true;
    auto* field = box->GetSceneObject().AddComponent<engine::InputField>();
    field->CharacterLimit = 200;
    const Vector2 inner{820, 100};
    field->Placeholder = ui.Label("Placeholder", Of(*box), {{0.5f, 0.5f}, {}, inner}, caption, 40, false,
                                  {1, 1, 1, 0.35f}, engine::TextAnchor::MiddleLeft);
    field->TextComponent = ui.Label("Text", Of(*box), {{0.5f, 0.5f}, {}, inner}, "", 40, false, kWhite,
                                    engine::TextAnchor::MiddleLeft);
    field->SetText(text);
    return field;
}

// Both buttons sit at the same height, so x alone sets them apart: -230 and 230 are 460 units
// apart, which leaves 60 between two buttons 400 wide.
void TransferButton(const UIFactory& ui, engine::Transform& root, const char* name, const char* caption,
                    float x, std::function<void()> onClick) {
    engine::Button* button =
        ui.MakeButton(name, root, {kTop, {x, -1080}, {400, 130}}, "button_plain", std::move(onClick));
    ui.Label("Caption", Of(*button), {{0.5f, 0.5f}, {0, 2}, {380, 110}}, caption, 44, true, kInk);
}

} // namespace

void ConsoleScene::Build(const GameAssets& assets) {
    // The cloud services' dependency check, whose readiness flag the console waits for; the console
    // reports nothing to analytics.
    engine::SceneObject::Create("CloudServices")->AddComponent<CloudAnalyticsMicrosystem>()->Initialize();
    auto* camera = engine::SceneObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->BackgroundColor = kBackdrop;

    const UIFactory ui(assets.UI.get());
    engine::Canvas* canvas = UIFactory::MakeCanvas("Console", 0);
    engine::Transform& root = canvas->GetSceneObject().GetTransform();
    auto* console = canvas->GetSceneObject().AddComponent<CryptoManager>();
    console->Files = ConsoleSettings::Load(assets.SettingsDir / "console.json",
                                           engine::Preferences::FilePath().parent_path());

    ui.Label("Title", root, {kTop, {0, -120}, {1000, 90}}, "Storage test console", 60, true, kWhite);
    console->m_Text = ui.Label("Status", root, {kTop, {0, -300}, {1000, 160}}, "Status", 56, true, kWhite);
    // The size field is stored on the manager, while the name field travels as the argument of
    // Upload and Download.
    console->SizeInputField = Field(ui, root, "SizeInputField", -520, "Size in bytes", "300");
    engine::InputField* name = Field(ui, root, "NameInputField", -780, "Object name", "test.bin");

    // The callbacks outlive this function, so they copy these references and test both on each
    // click; when either object is gone the click does nothing.
    const engine::Ref<CryptoManager> manager = console;
    const engine::Ref<engine::InputField> nameField = name;
    auto transfer = [manager, nameField](void (CryptoManager::*action)(const engine::InputField&)) {
        return [manager, nameField, action] {
            if (manager && nameField)
                (manager.Get()->*action)(*nameField);
        };
    };
    TransferButton(ui, root, "UploadButton", "Upload", -230, transfer(&CryptoManager::Upload));
    TransferButton(ui, root, "DownloadButton", "Download", 230, transfer(&CryptoManager::Download));
}
