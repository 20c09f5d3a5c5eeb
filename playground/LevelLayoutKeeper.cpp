/*
 * Captures the fragments' placements and the view of the level in progress, and lays them out
 * again on the same level. Save filters out states not worth keeping and writes what Capture
 * gathers; Restore reads it back, checks level and level file, and passes it to Apply. Apply works
 * directly on the live playground and validates as it goes, so each failure runs its undo before
 * the reason is returned. Restore needs a level that is already built, since fragments are matched
 * by their tiles' home cells and undo returns to the start placements.
 */
#include "playground/LevelLayoutKeeper.h"

#include "core/BoardGeometry.h"
#include "core/FragmentController.h"
#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "levels/LevelLayout.h"
#include "levels/LevelLayoutFile.h"
#include "levels/ProgressKeeper.h"
#include "playground/BoardPan.h"
#include "playground/FragmentDrag.h"
#include "playground/PlaygroundController.h"
#include "playground/PutDownRules.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

using engine::Vector3;

namespace {

// The list identifies a fragment across runs, as pointers cannot. Its order is that of GetAllTiles
// and counts in the match: cells 3, 4 and cells 4, 3 are different keys.
std::vector<int> HomeCells(const FragmentController& fragment) {
    std::vector<int> cells;
    for (PuzzleTile* tile : fragment.GetAllTiles())
        cells.push_back(tile->FinalBoardHash());
    return cells;
}

// How a fragment lay at the level's start, to go back to when a layout does not fit.
struct Before {
    FragmentController* Fragment;
    Vector3 LocalPosition;
    Vector3 LocalScale;
    PuzzleStatus Status;
};

} // namespace

void LevelLayoutKeeper::Save() const {
    const PlaygroundController& p = m_Playground;
    // A level played again from the gallery leaves the campaign's level in progress alone.
    if (p.CreationMode || p.LevelIsComplete() || p.LevelLoadFailed() || !p.m_LevelTouched ||
        !ProgressKeeper::Instance() || ProgressKeeper::Instance()->IsReplaying())
        return;
    LevelLayoutFile::Write(Capture());
}

LevelLayout LevelLayoutKeeper::Capture() const {
    const PlaygroundController& p = m_Playground;
    const ProgressKeeper& progress = ProgressKeeper::RequiredInstance();
    LevelLayout layout;
    layout.Level = progress.CurrentLevel();
    layout.LevelFile = progress.CurrentLevelFile();
    layout.Zoom = p.Zoom();
    // The pan is kept relative to the rest position, so it still fits when the rest position
    // differs at the next start: a board at x 2 with rest at x 0.5 gives a pan of 1.5, and with
    // rest at x 1 it comes back at x 2.5.
    layout.Pan = p.GetTransform().LocalPosition() - p.RestPosition();
    const engine::Transform& root = p.PuzzleRoot->GetTransform();
    // The render order is kept as the order of the pieces; Apply appends the fragments in the same
    // order, so the same ones lie on top again.
    for (FragmentController* fragment : p.FragmentRenderPriority()) {
        LevelLayout::Piece piece;
        piece.Tiles = HomeCells(*fragment);
        // Positions in the puzzle root's space, which neither the zoom nor the pan changes.
        Vector3 at = fragment->GetTransform().LocalPosition();
        piece.OnBoard = p.IsOnBoard(fragment);
        if (fragment == p.ActiveFragment()) {
            // The pick-up place is a world position, so unlike the local positions above it must
            // first be brought into the root's space.
            at = root.InverseTransformPoint(p.m_GameplayLastPositionOfActiveFragment);
            piece.OnBoard = p.m_GameplayLastPositionWasOnBoard;
        }
        piece.Position = {at.x, at.y, 0};
        layout.Fragments.push_back(std::move(piece));
    }
    return layout;
}

void LevelLayoutKeeper::Restore() const {
    const PlaygroundController& p = m_Playground;
    const ProgressKeeper* progress = ProgressKeeper::Instance();
    // A level that could not be loaded leaves its layout for a later start that can.
    if (p.CreationMode || p.LevelLoadFailed() || !progress || progress->IsReplaying())
        return;
    std::optional<LevelLayout> layout = LevelLayoutFile::Read();
    // Another level's layout waits until it is replaced by this level's first put-down.
    if (!layout || layout->Level != progress->CurrentLevel())
        return;
    // Apply runs only when the level file's name matches; on a mismatch no fragment is touched.
    std::string problem = layout->LevelFile != progress->CurrentLevelFile()
                              ? "it was kept for " + layout->LevelFile
                              : Apply(*layout);
    if (problem.empty()) {
        engine::Log::Info("The level in progress is laid out as it was left: " +
                          std::to_string(layout->Fragments.size()) + " fragments");
        return;
    }
    engine::Log::Warning("The level in progress in " + LevelLayoutFile::Path().string() + " does not fit " +
                         progress->CurrentLevelFile() + " and is dropped: " + problem);
    // Without this the same misfit would be read and warned about at each start of the level until
    // a new layout replaced it.
    LevelLayoutFile::Forget();
}

std::string LevelLayoutKeeper::Apply(const LevelLayout& layout) const {
    PlaygroundController& p = m_Playground;
    std::map<std::vector<int>, FragmentController*> byCells;
    std::vector<Before> before;
    for (FragmentController* fragment : p.Fragments()) {
        // Fragments with equal cell lists would share one entry, and the count check below
        // compares with the entries, not with the fragments.
        byCells[HomeCells(*fragment)] = fragment;
        engine::Transform& t = fragment->GetTransform();
        before.push_back({fragment, t.LocalPosition(), t.LocalScale(), fragment->PuzzleStatus()});
    }
    const Vector3 scale = p.GetTransform().LocalScale(), position = p.GetTransform().LocalPosition();
    // Puts back all fragments, also those not reached yet, then the board's own scale and
    // position. It returns the reason unchanged, so a check can undo and report in one return.
    auto undo = [&](std::string problem) {
        for (const Before& b : before) {
            b.Fragment->GetTransform().SetLocalPosition(b.LocalPosition);
            b.Fragment->GetTransform().SetLocalScale(b.LocalScale);
            b.Fragment->SetPuzzleStatus(b.Status);
        }
        // The set is empty when a level starts, so clearing it is enough to restore it.
        p.m_FragmentsOnBoard.Clear();
        p.GetTransform().SetLocalScale(scale);
        p.GetTransform().SetLocalPosition(position);
        BoardPan(p).KeepBoardInSight();
        return problem;
    };

    if (layout.Fragments.size() != byCells.size())
        return undo("it holds " + std::to_string(layout.Fragments.size()) + " fragments, the level " +
                    std::to_string(byCells.size()));
    // Both ends of the range are allowed; they are the limits OnZoom clamps to.
    if (layout.Zoom < BoardGeometry::MinZoomScale || layout.Zoom > BoardGeometry::MaxZoomScale)
        return undo("field \"Zoom\": outside the zoom's range");

    std::set<FragmentController*> placed;
    std::vector<FragmentController*> restoredOrder;
    const float outside = p.PresentationSettings->OutsideBoardScale;
    for (size_t i = 0; i < layout.Fragments.size(); ++i) {
        const LevelLayout::Piece& piece = layout.Fragments[i];
        const std::string name = "field \"Fragments[" + std::to_string(i) + "]\": ";
        auto found = byCells.find(piece.Tiles);
        // A second piece with the same cells fails at the insert. As the counts are equal, passing
        // this for each piece means that each entry in the map gets exactly one place.
        if (found == byCells.end() || !placed.insert(found->second).second)
            return undo(name + "no fragment of the level has these cells");
        FragmentController& fragment = *found->second;
        engine::Transform& t = fragment.GetTransform();
        // Depth is not kept in a layout, so the fragment's own z stays until the render priority
        // sets it at the end.
        t.SetLocalPosition({piece.Position.x, piece.Position.y, t.LocalPosition().z});
        float s = piece.OnBoard ? 1 : outside;
        t.SetLocalScale({s, s, s});
        // The set of fragments on the board grows with each piece accepted below, so a piece is
        // checked against those laid out before it, at the position and scale just given to it.
        PutDownRules rules(p.m_PositionToTile, p.m_FragmentsOnBoard);
        if (piece.OnBoard) {
            if (!rules.AllTilesOverBoard(fragment) || !rules.NoTileOverTakenCell(fragment))
                return undo(name + "it does not lie on free cells of the board");
            fragment.AlignPositionToCurrentBackQuads();
            fragment.SetPuzzleStatus(PuzzleStatus::LayingOnBoard);
            // Entered only after its own check, so the fragment does not find its own cells taken.
            p.m_FragmentsOnBoard.Set(&fragment, true);
        } else {
            if (rules.AnyTileOverBoard(fragment))
                return undo(name + "it lies over the board but not on it");
            fragment.SetPuzzleStatus(PuzzleStatus::LayingOutsideBoard);
            // Kept on a larger screen, it may lie past this one's edge.
            FragmentDrag(p).KeepReachable(fragment);
        }
        restoredOrder.push_back(&fragment);
    }
    // Save never writes a completed level, and nothing here calls CompleteLevel: a whole board
    // would start with nothing left to place and no win.
    if (p.BoardIsComplete())
        return undo("its board is already complete");
    // The fragments are laid out in the level's start view, where a fragment past the screen's edge
    // was kept on a larger screen; past the edge of the kept view they lie as they were left.
    p.GetTransform().SetLocalScale({layout.Zoom, layout.Zoom, layout.Zoom});
    p.GetTransform().SetLocalPosition(p.RestPosition() + layout.Pan);
    BoardPan(p).KeepBoardInSight();
    // The order is rebuilt only now that no check can fail any more, which is why undo has no need
    // to restore it.
    p.m_FragmentRenderPriority.Clear();
    for (FragmentController* fragment : restoredOrder)
        p.m_FragmentRenderPriority.Append(fragment);
    p.UpdateFragmentRenderPriority();
    // From here on Save treats the level as played, even if the player moves nothing in this run.
    p.m_LevelTouched = true;
    return "";
}
