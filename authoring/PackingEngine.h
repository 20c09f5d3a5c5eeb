#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}
class FragmentController;

// Packs copies of the fragments beside the board in creation mode.
class PackingEngine : public engine::SceneSingleton<PackingEngine> {
public:
    // Sets the layer of an object and, recursively, of all its children.
    static void SetLayerRecursively(engine::SceneObject& object, int layer);

    std::vector<engine::Ref<FragmentController>> PackedControllers;

    // Destroys the packed copies.
    void ClearCurrentPacking();
    // Clones the fragments as packed copies, in order.
    std::vector<engine::Ref<FragmentController>>
    InstantiateFragmentsFromDescription(const std::vector<FragmentController*>& fragments);
    // Appends each packed copy's local x and y, joined by "|", one line each.
    void SerializeCurrentPacking(std::string& sb) const;

protected:
    void Awake() override { s_ActiveInstance = this; }

private:
};
