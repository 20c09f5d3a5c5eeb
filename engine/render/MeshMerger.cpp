/*
 * Flattens several small draws into one mesh whose vertices already lie in clip space. Joinable
 * and CanJoin decide which draws may go to Join, which looks up a hash of their meshes, versions
 * and matrices in m_Kept and calls Build only on a miss. The joined draw merely borrows its mesh
 * from m_Kept, so it must be used before EndFrame drops that entry.
 */
#include "engine/render/MeshMerger.h"

#include "engine/render/ByteHasher.h"
#include "engine/render/Mesh.h"

#include <cstring>

namespace engine {

namespace {

// Past this a mesh's pixels outweigh its draw call's setup, and the copy would cost more than it saves.
constexpr int kMaxJoinedVertices = 256;

// Kind doubles as the number of floats in use, so whatever Data holds beyond them is ignored.
// Bytes are compared, so 0 and -0 differ, which only prevents a join.
bool SameValue(const GraphicsDevice::MeshDraw::Value& a, const GraphicsDevice::MeshDraw::Value& b) {
    return a.Location == b.Location && a.Kind == b.Kind &&
           std::memcmp(a.Data, b.Data, sizeof(float) * static_cast<std::size_t>(a.Kind)) == 0;
}

// Build appends channels end to end. If one mesh had a channel and the other did not, the result
// would be shorter than the vertex list and its values would land on the wrong vertices.
bool SameChannels(const Mesh& a, const Mesh& b) {
    if (a.Uv().empty() != b.Uv().empty())
        return false;
    for (int channel = 1; channel <= 3; ++channel)
        if (a.Channel(channel).empty() != b.Channel(channel).empty())
            return false;
    return true;
}

// The vertex in clip space; w is 1, as the matrix is affine.
Vector3 ToClip(const Matrix4& m, const Vector3& v) {
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12],
            m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13],
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14]};
}

template <typename T>
void Append(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

bool MeshMerger::Joinable(const GraphicsDevice::MeshDraw& draw) {
    const float* m = draw.ModelViewProjection.m;
    // Elements 3, 7, 11 and 15 produce w. With 0, 0, 0, 1 it stays 1 for every vertex, so a
    // Vector3 can carry the whole clip position.
    return draw.ModelViewProjectionValue >= 0 && !draw.ReadsModelApart && draw.DrawnMesh &&
           draw.DrawnMesh->VertexCount() <= kMaxJoinedVertices && m[3] == 0 && m[7] == 0 && m[11] == 0 &&
           m[15] == 1;
}

bool MeshMerger::CanJoin(const GraphicsDevice::MeshDraw& first, const GraphicsDevice::MeshDraw& next) {
    // Only next is tested with Joinable; first must have passed it already. That test also
    // precedes SameChannels because it rules out a null DrawnMesh.
    if (next.Program != first.Program || next.Blend != first.Blend || next.DepthTest != first.DepthTest ||
        next.DepthWrite != first.DepthWrite || next.Values.size() != first.Values.size() ||
        next.Units.size() != first.Units.size() ||
        next.ModelViewProjectionValue != first.ModelViewProjectionValue || !Joinable(next) ||
        !SameChannels(*first.DrawnMesh, *next.DrawnMesh))
        return false;
    // Values are compared by position, leaving out the matrix entry, which may differ because
    // Build applies each draw's matrix itself.
    for (std::size_t i = 0; i < first.Values.size(); ++i)
        if (static_cast<int>(i) != first.ModelViewProjectionValue &&
            !SameValue(first.Values[i], next.Values[i]))
            return false;
    for (std::size_t i = 0; i < first.Units.size(); ++i)
        if (first.Units[i].Location != next.Units[i].Location || first.Units[i].Bound != next.Units[i].Bound)
            return false;
    return true;
}

bool MeshMerger::Join(const std::vector<const GraphicsDevice::MeshDraw*>& draws,
                      GraphicsDevice::MeshDraw& joined) {
    // Only what shapes the vertices goes into the key. Program, textures and other values are
    // taken afresh from the first draw below, so they need no part in it.
    ByteHasher key;
    for (const GraphicsDevice::MeshDraw* draw : draws) {
        key.Add(draw->DrawnMesh);
        key.Add(draw->DrawnMesh->Version());
        key.Add(draw->ModelViewProjection.m);
    }
    Kept& kept = m_Kept[key.Value()];
    if (!kept.Joined) {
        // Checked before building, because a bad index shifted by base could point at another
        // draw's vertices and go unnoticed.
        for (const GraphicsDevice::MeshDraw* draw : draws)
            if (!draw->DrawnMesh->Validate().empty()) {
                // The lookup above has already created an empty entry, which must not stay behind.
                m_Kept.erase(key.Value());
                return false;
            }
        kept.Joined = Build(draws);
    }
    kept.LastFrame = m_Frame;
    joined = *draws.front();
    joined.DrawnMesh = kept.Joined.get();
    joined.ModelViewProjection = Matrix4::Identity();
    // The matrix is held twice, as a field and among Values. Both must become the identity, or the
    // vertices would be transformed a second time.
    std::memcpy(joined.Values[static_cast<std::size_t>(joined.ModelViewProjectionValue)].Data,
                joined.ModelViewProjection.m, sizeof joined.ModelViewProjection.m);
    return true;
}

std::unique_ptr<Mesh> MeshMerger::Build(const std::vector<const GraphicsDevice::MeshDraw*>& draws) {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Vector4> channels[3];
    std::vector<std::uint32_t> triangles;
    for (const GraphicsDevice::MeshDraw* draw : draws) {
        const Mesh& mesh = *draw->DrawnMesh;
        // Indices shift by the vertices already gathered: after one quad of 4 vertices, index 2 of
        // the next quad becomes 6.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const Vector3& vertex : mesh.Vertices())
            vertices.push_back(ToClip(draw->ModelViewProjection, vertex));
        Append(uv, mesh.Uv());
        for (int i = 0; i < 3; ++i)
            Append(channels[i], mesh.Channel(i + 1));
        for (std::uint32_t index : mesh.Triangles())
            triangles.push_back(base + index);
    }
    auto mesh = std::make_unique<Mesh>();
    mesh->Name = "Joined " + draws.front()->DrawnMesh->Name;
    mesh->SetVertices(std::move(vertices));
    mesh->SetUv(std::move(uv));
    for (int i = 0; i < 3; ++i)
        mesh->SetChannel(i + 1, std::move(channels[i]));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

void MeshMerger::EndFrame() {
    // A mesh last used in frame 5 survives the ends of frames 5 and 6 (6 < 6 is false) and goes at
    // the end of frame 7.
    std::erase_if(m_Kept, [&](const auto& entry) { return entry.second.LastFrame + 1 < m_Frame; });
    ++m_Frame;
}

} // namespace engine
