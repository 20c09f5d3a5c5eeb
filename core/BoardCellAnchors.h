#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

#include <optional>

// Where the quad of a board cell lies in the world, for a fragment that snaps onto the quads. The
// board shading answers it; a scene without board shading has none, and nothing snaps.
class BoardCellAnchors : public engine::Component {
public:
    // The active anchors, or none.
    static const BoardCellAnchors* ActiveInstance() { return s_ActiveAnchors.Get(); }
    // The world position of the cell's quad, or none when the cell has no quad.
    virtual std::optional<engine::Vector3> CellAnchor(int hashedPos) const = 0;

protected:
    // The board shading makes itself the active anchors in its Awake.
    void BecomeActiveAnchors() { s_ActiveAnchors = this; }

private:
    static inline engine::Ref<BoardCellAnchors> s_ActiveAnchors;
};
