#pragma once

#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"
#include "engine/render/ContentVersion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Triangles with per-vertex data: positions, texture coordinates (channel 0) and three vec4 channels
// (1 … 3) that shaders read as a_UV1 … a_UV3. Every channel is empty or one value per vertex.
// Changes are uploaded to the GPU when the mesh is next drawn.
class Mesh {
public:
    Mesh() = default;
    // An independent copy of the data (no GPU state, counters start again).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    // A unit quad centred at the origin in the xy plane, uv (0, 0) at the lower left.
    static std::shared_ptr<Mesh> CreateQuad();

    std::string Name;

    const std::vector<Vector3>& Vertices() const { return m_Vertices; }
    void SetVertices(std::vector<Vector3> vertices);
    int VertexCount() const { return static_cast<int>(m_Vertices.size()); }

    const std::vector<Vector2>& Uv() const { return m_Uv; }
    void SetUv(std::vector<Vector2> uv);

    // Channels 1 … 3; other numbers throw std::out_of_range.
    const std::vector<Vector4>& Channel(int channel) const;
    void SetChannel(int channel, std::vector<Vector4> values);
    // Sets one vertex of a channel, sizing the channel to the vertex count first if it is empty.
    void SetChannelValue(int channel, int vertex, Vector4 value);

    const std::vector<std::uint32_t>& Triangles() const { return m_Triangles; }
    void SetTriangles(std::vector<std::uint32_t> indices);

    // The smallest box around the vertices (zero for an empty mesh).
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;

    // Changes with every change of data, to a number no other mesh had (a copy gets its own).
    std::uint64_t Version() const { return m_Version; }
    // How many times the data went to the GPU.
    int UploadCount() const { return m_UploadCount; }

    // Why the mesh cannot be drawn (channel lengths, indices), or empty when it can.
    std::string Validate() const;

    // Binds the mesh's vertex array for drawing, uploading pending changes first; returns the number
    // of indices to draw (0 when there is nothing to draw or the mesh is invalid, which is logged once
    // per change). Needs the graphics context to be current.
    int BindForDraw() const;

private:
    void Touch();
    void Upload() const;
    void DeleteGpu() const;

    std::vector<Vector3> m_Vertices;
    std::vector<Vector2> m_Uv;
    std::vector<Vector4> m_Channels[3];
    std::vector<std::uint32_t> m_Triangles;
    std::uint64_t m_Version = NextContentVersion();

    mutable int m_UploadCount = 0;
    mutable std::uint64_t m_UploadedVersion = ~std::uint64_t(0);
    mutable std::uint64_t m_ReportedVersion = ~std::uint64_t(0);
    mutable std::uint64_t m_Generation = 0;
    mutable unsigned m_Vao = 0;
    mutable unsigned m_VertexBuffer = 0;
    mutable unsigned m_IndexBuffer = 0;
    mutable int m_IndexCount = 0;
};

} // namespace engine
