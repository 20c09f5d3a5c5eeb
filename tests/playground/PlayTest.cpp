/*
 * Turns world points and cell numbers into synthetic touches and keeps the sound requests they
 * cause. A level has to be started first, since the lookups and the conversion to screen points go
 * through the active playground. Each touch is queued as an input event and then handled by
 * running a frame, so a drag is a press, a move and a release in three separate frames.
 */
#include "playground/PlayTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Camera.h"
#include "engine/Preferences.h"
#include "engine/input/Input.h"
#include "playground/InputManager.h"
#include "playground/PlaygroundController.h"

using engine::InputEvent;
using engine::Vector3;

void PlayTest::SetUp() {
    GameSceneTest::SetUp();
    engine::Input::Reset();
}

void PlayTest::TearDown() {
    engine::Input::Reset();
    GameSceneTest::TearDown();
}

// The file and the level number must be in place before the scene starts and loads them. The sound
// hook is set after the scene has started, so a first start's own requests are not kept;
// m_Requests is not emptied here and goes on growing when a test starts the level again.
void PlayTest::StartLevel(const std::string& levelFile) {
    WriteAsset("levels/level_01.txt", levelFile);
    // A level completed earlier in the test has stored the next one.
    engine::Preferences::SetInt("LevelNum", 1);
    StartMainScene();
    AudioManager::Instance()->SoundRequested = [this](const AudioManager::SoundRequest& request) {
        m_Requests.push_back(request);
    };
}

PlaygroundController& PlayTest::Playground() const {
    return *PlaygroundController::ActiveInstance();
}

PuzzleTile* PlayTest::Tile(int hash) const {
    return Playground().TileAt(hash);
}

FragmentController* PlayTest::FragmentOf(int hash) const {
    return Tile(hash)->InFragment();
}

// The middle cell (2, 2) lies at the origin; tile 400, cell (4, 0), is centred on (2, −2).
Vector3 PlayTest::CellCentre(int x, int y) {
    return {static_cast<float>(x) - 2, static_cast<float>(y) - 2, 0};
}

namespace {

engine::Vector2 ToScreen(Vector3 world) {
    return PlaygroundController::ActiveInstance()->MainCamera->WorldToScreenPoint(world).XY();
}

} // namespace

void PlayTest::Down(Vector3 world, int64_t finger) {
    engine::Input::Post(InputEvent::Down(finger, ToScreen(world)));
    Frames(1);
}

void PlayTest::Move(Vector3 world, int64_t finger) {
    engine::Input::Post(InputEvent::Move(finger, ToScreen(world)));
    Frames(1);
}

void PlayTest::Up(Vector3 world, int64_t finger) {
    engine::Input::Post(InputEvent::Up(finger, ToScreen(world)));
    Frames(1);
}

// The shift is measured only after the press, from where the growth has left the tile. If it now
// lies at (−3.3, −5.2) and the target is (−2, −2), the pointer moves by (1.3, 3.2) from the
// pressed point. The fragment must follow the pointer one to one for this to land, and z is left
// out since only the plane matters.
Vector3 PlayTest::PickUpAndMove(int hash, Vector3 target) {
    Vector3 press = Tile(hash)->GetTransform().Position();
    Down(press);
    // The pick-up has grown the fragment to board size, which moved the tile.
    Vector3 shift = target - Tile(hash)->GetTransform().Position();
    Vector3 pointer = press + Vector3(shift.x, shift.y, 0);
    Move(pointer);
    return pointer;
}

void PlayTest::DragTileTo(int hash, Vector3 target) {
    Up(PickUpAndMove(hash, target));
}

// Returns the live settings, not a copy: the counts below compare addresses, so a copied clip or
// set would match no request.
const AudioSettings& PlayTest::Sounds() const {
    return *AudioManager::Instance()->Settings;
}

int PlayTest::CountSounds(const AudioClipsWithVolume& set) const {
    int count = 0;
    for (const auto& request : m_Requests)
        count += request.Set == &set;
    return count;
}

int PlayTest::CountSounds(const AudioClipWithVolume& clip) const {
    int count = 0;
    for (const auto& request : m_Requests)
        count += request.Clip == &clip;
    return count;
}

int PlayTest::CountStops() const {
    int count = 0;
    for (const auto& request : m_Requests)
        count += request.Type == AudioManager::SoundRequest::Kind::StopDragging;
    return count;
}

// Pitches come in the order of the requests, repeats included.
std::vector<float> PlayTest::Pitches(const AudioClipsWithVolume& set) const {
    std::vector<float> pitches;
    for (const auto& request : m_Requests)
        if (request.Set == &set)
            pitches.push_back(request.Pitch);
    return pitches;
}

std::vector<float> PlayTest::Pitches(const AudioClipWithVolume& clip) const {
    std::vector<float> pitches;
    for (const auto& request : m_Requests)
        if (request.Clip == &clip)
            pitches.push_back(request.Pitch);
    return pitches;
}
