#include "authoring/PackingEngine.h"

#include "core/FragmentController.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"

void PackingEngine::SetLayerRecursively(engine::SceneObject& object, int layer) {
    object.SetLayer(layer);
    engine::Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i)
        SetLayerRecursively(transform.GetChild(i).Owner(), layer);
}

void PackingEngine::ClearCurrentPacking() {}

std::vector<engine::Ref<FragmentController>>
PackingEngine::InstantiateFragmentsFromDescription(const std::vector<FragmentController*>&) {
    return {};
}

void PackingEngine::SerializeCurrentPacking(std::string& sb) const {
    for (const auto& packed : PackedControllers) {
        if (!packed)
            continue;
        engine::Vector3 local = packed->GetTransform().LocalPosition();
        sb += engine::NumberText::Format(local.x) + "|" + engine::NumberText::Format(local.y) + "\n";
    }
}
