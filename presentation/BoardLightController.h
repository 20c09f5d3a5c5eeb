#pragma once

#include "engine/OrderedMap.h"
#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

#include <vector>

namespace engine {
class SceneObject;
}
class FragmentController;
class LightQuad;

// The fixed grid of lights on and around the board that glows under dragged and placed fragments.
class BoardLightController : public engine::SceneSingleton<BoardLightController> {
public:
    // Cloned once per light; carries a GameTile, a renderer and a LightQuad.
    engine::Ref<engine::SceneObject> BackQuadTemplate;
    // Parent of all lights.
    engine::Ref<engine::SceneObject> BackBoardRoot;

    // The light standing for the cell with that position hash, or null.
    LightQuad* GetLightQuadForPosition(int hashedPos) const;
    // 19 rows of 11 lights, laid out for a 5 × 5 board whatever the level's size.
    void RegenerateLights();
    // Marks the lights under fragments not lying beside the board; true when a light is newly covered.
    bool UpdateShadowForFragments(const std::vector<FragmentController*>& fragments);
    int LightCount() const { return m_PositionToBackQuad.Count(); }

protected:
    void Awake() override { s_ActiveInstance = this; }

private:
    engine::OrderedMap<int, engine::Ref<LightQuad>> m_PositionToBackQuad;
};
