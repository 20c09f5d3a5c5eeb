/*
 * Shows the level's background image, sets how fast the decorative elements drift and carries
 * their places over a scene reload. Update derives the drift's share of its speed from the time
 * since the last touch or scroll, and the elements read the result through DriftSpeed in their own
 * updates. The decoded image is static, so it outlives the controller and the next scene can show
 * it without loading it again. SaveStateBeforeReload has to run while the old elements still
 * exist; the new controller's Awake then puts their places back.
 */
#include "presentation/BackgroundController.h"

#include "core/AccessibilityOptions.h"
#include "core/Board.h"
#include "core/PresentationSettings.h"
#include "engine/AssetFiles.h"
#include "engine/BoundedFile.h"
#include "engine/EngineState.h"
#include "engine/ListenerSlot.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "presentation/BackgroundMovableController.h"
#include "presentation/SessionStore.h"

#include <algorithm>
#include <any>

namespace {

// The image of one run: a new run (a test) loads its own.
[[maybe_unused]] const bool kResetRegistered =
    engine::EngineState::AddReset(&BackgroundController::ForgetLoadedImage);

} // namespace

void BackgroundController::ForgetLoadedImage() {
    s_LoadedName.clear();
    s_LoadedSprite.reset();
}

void BackgroundController::Awake() {
    s_ActiveInstance = this;
    m_LastTouchTime = engine::Time::TimeSinceStartup();
    RestoreState();
}

void BackgroundController::Update() {
    // Runs in each frame while the level is complete, so any other speed set during that time
    // lasts only until the next update.
    if (Board* board = Board::ActiveInstance(); board && board->LevelIsComplete())
        GlobalMovementSpeed = 1;
    FollowTouches();
}

float BackgroundController::DriftSpeed() const {
    return AccessibilityOptions::ReducedMotion() ? 0 : GlobalMovementSpeed * m_DriftShare;
}

void BackgroundController::FollowTouches() {
    const double now = engine::Time::TimeSinceStartup();
    // Scrolling counts as a touch, so it also wakes the drift.
    if (engine::Input::TouchCount() > 0 || engine::Input::ScrollDelta() != 0)
        m_LastTouchTime = now;
    if (RestAfterSeconds <= 0) {
        m_DriftShare = 1;
        return;
    }
    // Negative until the rest time is over, which the clamp below turns into full speed. With
    // RestAfterSeconds 10 and the last touch 10.25 seconds ago, resting is 0.25 and the share
    // 0.75; from 11 seconds on it is 0.
    const double resting = now - m_LastTouchTime - RestAfterSeconds;
    m_DriftShare = static_cast<float>(std::clamp(1 - resting / kRestEaseSeconds, 0.0, 1.0));
}

void BackgroundController::SetBackground(const PresentationSettings& settings) {
    if (!MainBackgroundImage)
        return;
    // The name is stored before the load, so an image that fails to load stays null and is not
    // tried again until the name changes or ForgetLoadedImage runs.
    if (settings.BackgroundTexture != s_LoadedName) {
        s_LoadedName = settings.BackgroundTexture;
        s_LoadedSprite = s_LoadedName.empty() ? nullptr : LoadSprite(s_LoadedName);
    }
    MainBackgroundImage->Sprite = s_LoadedSprite;
}

std::shared_ptr<engine::Texture2D> BackgroundController::LoadSprite(const std::string& name) {
    std::string error;
    auto bytes = engine::AssetFiles::ReadBytes(name, engine::BoundedFile::kPictureLimit, &error);
    auto sprite = std::make_shared<engine::Texture2D>(2, 2);
    sprite->SetWrapMode(engine::TextureWrapMode::Clamp);
    if (!bytes)
        engine::Log::Error("Background image \"" + name + "\" cannot be read: " + error);
    else if (!sprite->LoadImage(*bytes))
        engine::Log::Error("Background image \"" + name + "\" cannot be decoded");
    else
        return sprite;
    return nullptr;
}

std::vector<BackgroundMovableController*> BackgroundController::DriftingElements() const {
    return GetSceneObject().GetComponentsInChildren<BackgroundMovableController>();
}

void BackgroundController::SaveStateBeforeReload() {
    SessionStore* store = engine::ListenerSlot<SessionStore>::Get();
    if (!store)
        return;
    std::vector<engine::Vector2> places;
    places.reserve(20);
    for (BackgroundMovableController* element : DriftingElements())
        if (auto* rect = element->GetComponent<engine::RectTransform>())
            places.push_back(rect->AnchoredPosition);
    store->SetSessionData(kSessionKey, places);
}

void BackgroundController::RestoreState() {
    SessionStore* store = engine::ListenerSlot<SessionStore>::Get();
    if (!store)
        return;
    std::any saved = store->GetSessionData(kSessionKey);
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing, so a first start without saved places ends here.
    const auto* places = std::any_cast<std::vector<engine::Vector2>>(&saved);
    if (!places)
        return;
    // A shorter list (a scene that gained elements) leaves the extra ones where the scene put them.
    auto elements = DriftingElements();
    for (size_t i = 0; i < elements.size() && i < places->size(); ++i)
        if (auto* rect = elements[i]->GetComponent<engine::RectTransform>())
            rect->AnchoredPosition = (*places)[i];
}
