/*
 * Fills three per-vertex mesh channels for a tile. WriteChannels does the work on a given filter;
 * RecreateMesh applies it to the tile's own, and Start does so once with the field values held by
 * then, so a later change to Borders or TexturePart reaches the mesh only through another
 * RecreateMesh.
 */
#include "core/GameTile.h"

#include "engine/SceneObject.h"
#include "engine/render/Mesh.h"

#include <cmath>
#include <vector>

using engine::Vector4;

void GameTile::RecreateMesh(Vector4 borders, Vector4 texturePart) {
    if (MyMesh)
        WriteChannels(*MyMesh, borders, texturePart);
}

void GameTile::OnValidate() {
    if (!MyMesh)
        MyMesh = GetComponent<engine::MeshFilter>();
    if (!MyRenderer)
        MyRenderer = GetComponent<engine::MeshRenderer>();
}

void GameTile::Start() {
    RecreateMesh(Borders, TexturePart);
}

void GameTile::WriteChannels(engine::MeshFilter& filter, Vector4 channel1, Vector4 texturePart) {
    engine::Mesh& mesh = *filter.GetMesh();
    const auto& vertices = mesh.Vertices();
    std::vector<Vector4> borders(vertices.size(), channel1);
    std::vector<Vector4> parts(vertices.size(), texturePart);
    std::vector<Vector4> directions;
    directions.reserve(vertices.size());
    for (const auto& v : vertices) {
        float length = v.Length();
        // Avoids dividing by a length near zero for a vertex at the mesh centre. A vertex at (3,
        // 4, 0) has length 5 and gives (0.6, 0.8, 3, 4).
        engine::Vector3 n = length > 0.00001f ? v / length : engine::Vector3();
        directions.emplace_back(n.x, n.y, v.x, v.y);
    }
    mesh.SetChannel(1, std::move(borders));
    mesh.SetChannel(2, std::move(parts));
    mesh.SetChannel(3, std::move(directions));
}
