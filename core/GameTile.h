#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector4.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

// The mesh of a tile (and of the board's shading quads): writes the per-vertex channels the tile
// shader reads into the object's own copy of the template mesh.
class GameTile : public engine::Behaviour<GameTile> {
public:
    engine::Ref<engine::MeshFilter> MyMesh;
    engine::Ref<engine::MeshRenderer> MyRenderer;
    bool IsBevelOnly = false;
    // Joined-edge flags: x right, y bottom, z left, w top; 1 = same fragment there, no border.
    engine::Vector4 Borders;
    // x, y: the mesh centre on the board in cells; z, w: the board size in cells.
    engine::Vector4 TexturePart{0, 0, 1, 1};

    // Channel 1 = borders, 2 = texturePart, 3 = (direction to the vertex, vertex x, y).
    void RecreateMesh(engine::Vector4 borders, engine::Vector4 texturePart);
    // Fills empty mesh and renderer fields from the same object, as the editor does on a change.
    void OnValidate();

    // Writes the channels into the mesh copy of a filter; shared with InternalQuad.
    static void WriteChannels(engine::MeshFilter& filter, engine::Vector4 channel1,
                              engine::Vector4 texturePart);

protected:
    void Start() override;
};
