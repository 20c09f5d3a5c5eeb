#pragma once

#include "engine/render/GraphicsDevice.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Mesh;

// Joins consecutive mesh draws that differ only in their mesh and where it lies into one draw call,
// sparing the driver a call's setup per tile: the vertices go through each draw's
// model-view-projection on the CPU and the joined draw hands GL the identity instead. The triangles
// keep their order, so blending and depth come out as they do draw by draw. A joined mesh is kept
// while the same draws come again, so an unchanged frame uploads nothing.
class MeshMerger {
public:
    // Whether a draw may be joined at all: a small mesh, an affine model-view-projection that the
    // shader reads alone.
    static bool Joinable(const GraphicsDevice::MeshDraw& draw);
    // Whether next can go in one call with first: the same program, state, values but the
    // model-view-projection, textures and vertex channels.
    static bool CanJoin(const GraphicsDevice::MeshDraw& first, const GraphicsDevice::MeshDraw& next);

    // The one draw of draws (each joinable with the first), or false when one of their meshes
    // cannot be drawn (then they are drawn one by one, which reports it).
    bool Join(const std::vector<const GraphicsDevice::MeshDraw*>& draws, GraphicsDevice::MeshDraw& joined);
    // Ends a frame: joined meshes used neither in it nor in the one before are let go.
    void EndFrame();

private:
    struct Kept {
        std::unique_ptr<Mesh> Joined;
        std::uint64_t LastFrame = 0;
    };
    static std::unique_ptr<Mesh> Build(const std::vector<const GraphicsDevice::MeshDraw*>& draws);

    std::unordered_map<std::uint64_t, Kept> m_Kept;
    std::uint64_t m_Frame = 1;
};

} // namespace engine
