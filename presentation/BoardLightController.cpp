#include "presentation/BoardLightController.h"

#include "core/BoardGeometry.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "presentation/BoardShadingRoot.h"
#include "presentation/LightQuad.h"

namespace {

// The grid covers a 5-cell board with 3 columns on each side and 7 rows below and above.
constexpr int kFirstColumn = -3, kLastColumn = 7;
constexpr int kFirstRow = -7, kLastRow = 11;
// The grid is laid out on the cells of a 5-cell board, extended past its edges.
constexpr BoardGeometry kGridBoard{5, 5};

} // namespace

LightQuad* BoardLightController::GetLightQuadForPosition(int hashedPos) const {
    const engine::Ref<LightQuad>* found = m_PositionToBackQuad.Find(hashedPos);
    return found ? found->Get() : nullptr;
}

void BoardLightController::RegenerateLights() {
    m_PositionToBackQuad.Clear();
    if (!BackBoardRoot || !BackQuadTemplate)
        return;
    BoardShadingRoot::Clear(*BackBoardRoot);
    for (int y = kFirstRow; y <= kLastRow; ++y)
        for (int x = kFirstColumn; x <= kLastColumn; ++x) {
            const engine::Vector3 centre = kGridBoard.CellCentre(x, y);
            engine::SceneObject* light =
                BoardShadingRoot::Place(*BackQuadTemplate, *BackBoardRoot, centre.x, centre.y);
            m_PositionToBackQuad.Set(PuzzleTile::GetPositionHash(x, y), light->GetComponent<LightQuad>());
        }
}

bool BoardLightController::UpdateShadowForFragments(const std::vector<FragmentController*>& fragments) {
    return ShadedQuad::MarkFragments(m_PositionToBackQuad, fragments);
}
