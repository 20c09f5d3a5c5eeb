/*
 * Takes a snapshot of the running game as JSON text and can write it to a file. ToJson gathers it
 * from whichever controllers and services are live at the call, and small helpers turn each group
 * of objects into JSON. World positions are kept as they are, while screen rectangles are turned
 * into pixels counted down from the top edge. What is absent shows as a left-out key, a null or an
 * empty list, so a reader has to allow for all three.
 */
#include "app/StateDump.h"

#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/AtomicFile.h"
#include "engine/Camera.h"
#include "engine/NumberText.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "levels/MyPuzzles.h"
#include "levels/ProgressKeeper.h"
#include "playground/PlaygroundController.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"
#include "services/RemoteConfigManager.h"
#include "tools/CryptoManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// The shortest decimal that reads back to the float, so 0.7f is written 0.7, not 0.699999988.
double Number(float value) {
    // The float goes through its decimal text and back as a double; if that text does not parse,
    // the plain widened float is used.
    return engine::NumberText::ParseDouble(engine::NumberText::Format(value)).value_or(value);
}

nlohmann::json Vec(engine::Vector3 v) {
    return nlohmann::json::array({Number(v.x), Number(v.y), Number(v.z)});
}

// The last status leaves the switch by break, so it and any value outside the enumeration share
// the final return.
const char* StatusName(PuzzleStatus status) {
    switch (status) {
    case PuzzleStatus::Dragged:
        return "Dragged";
    case PuzzleStatus::LayingOnBoard:
        return "LayingOnBoard";
    case PuzzleStatus::LayingOutsideBoard:
        break;
    }
    return "LayingOutsideBoard";
}

// A world rectangle in screen pixels, [x0, y0, x1, y1] from the top-left corner.
nlohmann::json ScreenRect(const engine::Camera& camera, engine::Vector3 min, engine::Vector3 max) {
    // The camera counts y up from the bottom, so the larger y becomes the top edge: on a screen
    // 1000 pixels high, y from 200 to 300 gives 700 to 800. Taking min and max keeps the corners
    // in order even if the projection swaps them.
    const engine::Vector3 low = camera.WorldToScreenPoint(min), high = camera.WorldToScreenPoint(max);
    const float height = static_cast<float>(camera.PixelHeight());
    return nlohmann::json::array({Number(std::min(low.x, high.x)), Number(height - std::max(low.y, high.y)),
                                  Number(std::max(low.x, high.x)), Number(height - std::min(low.y, high.y))});
}

// A tile is a unit quad around its position.
void TileBounds(const PuzzleTile& tile, engine::Vector3& min, engine::Vector3& max) {
    // A tile at (2, 3) with scale 1 spans (1.5, 2.5) to (2.5, 3.5). Rotation is not taken into
    // account.
    const engine::Vector3 p = tile.GetTransform().Position(), s = tile.GetTransform().LossyScale();
    min = {p.x - 0.5f * s.x, p.y - 0.5f * s.y, p.z};
    max = {p.x + 0.5f * s.x, p.y + 0.5f * s.y, p.z};
}

nlohmann::json FragmentJson(const FragmentController& fragment, const engine::Camera* camera) {
    nlohmann::json tiles = nlohmann::json::array();
    nlohmann::json tileRects = nlohmann::json::array();
    // The bounds start inside out, so the first tile replaces both corners and later ones only
    // widen them.
    engine::Vector3 low{1e9f, 1e9f, 0}, high{-1e9f, -1e9f, 0};
    for (const PuzzleTile* tile : fragment.GetAllTiles()) {
        // Hashes and rectangles are added in the same pass, so with a camera the entry at one
        // index of "tiles" and of "tileRects" is the same tile.
        tiles.push_back(tile->FinalBoardHash());
        engine::Vector3 min, max;
        TileBounds(*tile, min, max);
        low = {std::min(low.x, min.x), std::min(low.y, min.y), 0};
        high = {std::max(high.x, max.x), std::max(high.y, max.y), 0};
        if (camera)
            tileRects.push_back(ScreenRect(*camera, min, max));
    }
    // Only the x scale is written, so a fragment scaled unevenly would not show it here.
    nlohmann::json json = {{"tiles", tiles},
                           {"position", Vec(fragment.GetTransform().Position())},
                           {"localPosition", Vec(fragment.GetTransform().LocalPosition())},
                           {"scale", Number(fragment.GetTransform().LocalScale().x)},
                           {"status", StatusName(fragment.PuzzleStatus())}};
    // Without tiles the bounds are still inside out and would give a meaningless rectangle, so
    // both screen keys are left out, as they are without a camera.
    if (camera && !tiles.empty()) {
        json["screenRect"] = ScreenRect(*camera, low, high);
        json["tileRects"] = tileRects;
    }
    return json;
}

// The packed copies of the creation mode: their cells, their place as a save writes it, and their
// rectangle on screen in pixels, [x0, y0, x1, y1] from the top-left corner.
nlohmann::json PackedCopiesJson(const engine::Camera* camera) {
    nlohmann::json copies = nlohmann::json::array();
    const PackingEngine* packing = PackingEngine::ActiveInstance();
    // No packing engine gives an empty list, the same as an engine that has packed nothing.
    if (!packing)
        return copies;
    for (const auto& ref : packing->PackedControllers) {
        const FragmentController* copy = ref.Get();
        // A reference whose object is gone is skipped, so positions in this list need not match
        // those in PackedControllers.
        if (!copy)
            continue;
        nlohmann::json tiles = nlohmann::json::array();
        for (const PuzzleTile* tile : copy->GetAllTiles())
            tiles.push_back(tile->FinalBoardHash());
        nlohmann::json json = {{"tiles", tiles},
                               {"localPosition", Vec(copy->GetTransform().LocalPosition())}};
        // These bounds also start inside out, which works for coordinates within -100 to 100. If
        // nothing extends them, min.x stays above max.x and the check below leaves the rectangle
        // out.
        engine::Vector2 min{100, 100}, max{-100, -100};
        PackingEngine::ExtendBoundsToIncludePuzzle(*copy, min, max);
        if (camera && min.x <= max.x) {
            const engine::Vector3 low = camera->WorldToScreenPoint({min.x, min.y, 0});
            const engine::Vector3 high = camera->WorldToScreenPoint({max.x, max.y, 0});
            const float height = static_cast<float>(camera->PixelHeight());
            // The y axis is flipped as in ScreenRect, but the corners are not sorted, so this
            // relies on the camera keeping low to the left of and below high.
            json["screenRect"] = {Number(low.x), Number(height - high.y), Number(high.x),
                                  Number(height - low.y)};
        }
        copies.push_back(std::move(json));
    }
    return copies;
}

// "ready" is true, false while the dependency check runs, or the name of its failure.
nlohmann::json ServicesJson() {
    nlohmann::json services = nlohmann::json::object();
    const CloudServiceStatus status = CloudAnalyticsMicrosystem::ServiceStatus();
    // Pending is written as false and Available as true; any other status becomes a string, so a
    // reader has to check the type of "ready".
    if (status == CloudServiceStatus::Available || status == CloudServiceStatus::Pending)
        services["ready"] = status == CloudServiceStatus::Available;
    else
        services["ready"] = CloudServiceStatusName(status);
    RemoteConfigManager* remote = RemoteConfigManager::Instance();
    services["remoteConfigInitialized"] = remote && remote->IsInitialized();
    // Null means there is no config manager, which keeps that case apart from a cooldown of zero.
    services["adsCooldown"] = remote ? nlohmann::json(remote->AdsCooldown()) : nlohmann::json(nullptr);
    // The local shared pointer keeps the services alive while their queue is read.
    std::shared_ptr<CloudServices> cloud = CloudServices::Instance();
    services["outboxEvents"] = cloud ? cloud->Analytics().Waiting() : 0;
    return services;
}

// The player's own puzzles as the game lists them, on the board of the main scene.
nlohmann::json MyPuzzlesJson() {
    nlohmann::json puzzles = nlohmann::json::array();
    const PlaygroundController* playground = PlaygroundController::ActiveInstance();
    // The listing needs a board size, so without a playground it is asked for a 5 by 5 board.
    for (const MyPuzzles::Entry& entry :
         MyPuzzles::List(playground ? playground->BoardSizeX : 5, playground ? playground->BoardSizeY : 5))
        puzzles.push_back({{"id", entry.Id},
                           {"levelFile", entry.LevelName()},
                           {"picture", entry.PictureName()},
                           {"fragments", entry.Fragments}});
    return puzzles;
}

// The controls a press at their centre reaches, as a player finds them: each scene object's name and
// its rectangle on screen in pixels from the top-left corner.
nlohmann::json ControlsJson() {
    nlohmann::json controls = nlohmann::json::array();
    const float height = static_cast<float>(engine::Screen::Height());
    for (const engine::EventSystem::ControlOnScreen& control : engine::EventSystem::ReachableControls()) {
        // The rectangle's y is its lower edge, counted up from the bottom: with a screen height of
        // 1000, y 100 and height 50 give a top of 850 and a bottom of 900.
        const engine::Rect& r = control.Screen;
        controls.push_back(
            {{"name", control.Control->GetSceneObject().Name()},
             {"screenRect",
              {Number(r.x), Number(height - r.y - r.height), Number(r.x + r.width), Number(height - r.y)}}});
    }
    return controls;
}

} // namespace

std::string StateDump::ToJson() {
    nlohmann::json state = nlohmann::json::object();
    // The storage console's scene holds no level.
    if (CryptoManager* console = CryptoManager::ActiveInstance()) {
        // With the console active the dump ends here, so its reader finds "console" and none of
        // the game's keys.
        state["console"] = {{"status", console->Status()}};
        return state.dump(2) + "\n";
    }
    // This is the saved number, 1 if none is stored; it is read apart from the keeper's current
    // level, so the two can differ.
    state["storedLevelNum"] = engine::Preferences::GetInt("LevelNum", 1);
    if (ProgressKeeper* keeper = ProgressKeeper::Instance()) {
        state["level"] = keeper->CurrentLevel();
        state["levelFile"] = keeper->CurrentLevelFile();
        // Null says that the level in play is not one of the player's own puzzles.
        state["ownPuzzle"] = keeper->IsPlayingOwnPuzzle() ? nlohmann::json(keeper->OwnPuzzle()) : nullptr;
    }
    nlohmann::json fragments = nlohmann::json::array();
    if (PlaygroundController* playground = PlaygroundController::ActiveInstance()) {
        state["boardSize"] = {playground->BoardSizeX, playground->BoardSizeY};
        state["boardMin"] = Vec(playground->BoardMinWorldCoords);
        state["boardMax"] = Vec(playground->BoardMaxWorldCoords);
        state["levelIsComplete"] = playground->LevelIsComplete();
        const engine::Camera* camera = playground->MainCamera.Get();
        // Without a camera the screen keys are missing, but the fragments are still listed with
        // their world positions.
        if (camera) {
            state["screenSize"] = {camera->PixelWidth(), camera->PixelHeight()};
            state["boardScreenRect"] =
                ScreenRect(*camera, playground->BoardMinWorldCoords, playground->BoardMaxWorldCoords);
        }
        for (const FragmentController* fragment : playground->Fragments())
            fragments.push_back(FragmentJson(*fragment, camera));
    }
    // The list is written even without a playground, so "fragments" is present in every dump of
    // the game, unlike the board keys.
    state["fragments"] = fragments;
    // Outside the creation mode the key is absent, which differs from an empty list, where the
    // mode is on but no copy is packed.
    if (const PlaygroundController* playground = PlaygroundController::ActiveInstance();
        playground && playground->CreationMode)
        state["packedCopies"] = PackedCopiesJson(playground->MainCamera.Get());
    state["services"] = ServicesJson();
    state["myPuzzles"] = MyPuzzlesJson();
    state["controls"] = ControlsJson();
    return state.dump(2) + "\n";
}

bool StateDump::Write(const std::filesystem::path& file) {
    // The whole text is built before the file is touched, and the result tells whether the write
    // succeeded.
    return engine::AtomicFile::Write(file, ToJson());
}
