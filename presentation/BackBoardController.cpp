#include "presentation/BackBoardController.h"

#include "engine/SceneObject.h"

void BackBoardController::RegenerateBackBoard(int, int) {}

engine::SceneObject* BackBoardController::GetBackQuadForPosition(int, int) const {
    return nullptr;
}

bool BackBoardController::UpdateShadowForFragments(const std::vector<FragmentController*>&) {
    return false;
}
