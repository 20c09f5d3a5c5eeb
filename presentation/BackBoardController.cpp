#include "presentation/BackBoardController.h"

#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "presentation/BackQuad.h"
#include "presentation/BoardShadingRoot.h"

BackQuad* BackBoardController::GetBackQuadForPosition(int hashedPos) const {
    const engine::Ref<BackQuad>* found = m_PositionToBackQuad.Find(hashedPos);
    return found ? found->Get() : nullptr;
}

void BackBoardController::RegenerateBackBoard(int boardSizeX, int boardSizeY) {
    m_PositionToBackQuad.Clear();
    if (!BackBoardRoot || !BackQuadTemplate)
        return;
    BoardShadingRoot::Clear(*BackBoardRoot);
    const float halfX = static_cast<float>(boardSizeX) * 0.5f, halfY = static_cast<float>(boardSizeY) * 0.5f;
    for (int y = 0; y < boardSizeY; ++y)
        for (int x = 0; x < boardSizeX; ++x) {
            engine::SceneObject* quad = BoardShadingRoot::Place(*BackQuadTemplate, *BackBoardRoot,
                                                                static_cast<float>(x) - halfX + 0.5f,
                                                                static_cast<float>(y) - halfY + 0.5f);
            m_PositionToBackQuad.Set(PuzzleTile::GetPositionHash(x, y), quad->GetComponent<BackQuad>());
        }
}

bool BackBoardController::UpdateShadowForFragments(const std::vector<FragmentController*>& fragments) {
    return ShadedQuad::MarkFragments(m_PositionToBackQuad, fragments);
}
