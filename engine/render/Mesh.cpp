/*
 * Holds a mesh's vertex data in memory and copies it to GL buffers only when the mesh is bound for
 * drawing. The setters store data and call Touch, which gives the content a new version, and make
 * no GL call. BindForDraw compares that version with the uploaded one, runs Validate and Upload
 * when they differ, and returns the index count, or 0 for a mesh that cannot be drawn. GL objects
 * belong to one context generation and are made again in the next.
 */
#include "engine/render/Mesh.h"

#include "engine/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Shader.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace engine {

namespace {

void CheckChannel(int channel) {
    if (channel < 1 || channel > 3)
        throw std::out_of_range("Mesh: channel " + std::to_string(channel) + " is not one of 1, 2, 3");
}

template <typename T>
void Append(std::vector<std::uint8_t>& buffer, const std::vector<T>& values) {
    const std::size_t at = buffer.size();
    buffer.resize(at + values.size() * sizeof(T));
    if (!values.empty())
        std::memcpy(buffer.data() + at, values.data(), values.size() * sizeof(T));
}

} // namespace

// The GL names are left out: if they were shared, both meshes would delete the same objects. The
// copy makes its own at its first draw.
Mesh::Mesh(const Mesh& other)
    : Name(other.Name), m_Vertices(other.m_Vertices),
      m_Uv(other.m_Uv), m_Channels{other.m_Channels[0], other.m_Channels[1], other.m_Channels[2]},
      m_Triangles(other.m_Triangles) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other)
        return *this;
    Name = other.Name;
    m_Vertices = other.m_Vertices;
    m_Uv = other.m_Uv;
    for (int i = 0; i < 3; ++i)
        m_Channels[i] = other.m_Channels[i];
    m_Triangles = other.m_Triangles;
    Touch();
    return *this;
}

// Makes GL calls when the mesh was uploaded in the present generation, so the context must then be
// current on this thread.
Mesh::~Mesh() {
    DeleteGpu();
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    auto quad = std::make_shared<Mesh>();
    quad->Name = "Quad";
    quad->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    quad->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    quad->SetTriangles({0, 1, 2, 0, 2, 3});
    return quad;
}

void Mesh::Touch() {
    m_Version = NextContentVersion();
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    m_Vertices = std::move(vertices);
    Touch();
}

void Mesh::SetUv(std::vector<Vector2> uv) {
    m_Uv = std::move(uv);
    Touch();
}

const std::vector<Vector4>& Mesh::Channel(int channel) const {
    CheckChannel(channel);
    return m_Channels[channel - 1];
}

void Mesh::SetChannel(int channel, std::vector<Vector4> values) {
    CheckChannel(channel);
    m_Channels[channel - 1] = std::move(values);
    Touch();
}

void Mesh::SetChannelValue(int channel, int vertex, Vector4 value) {
    CheckChannel(channel);
    auto& values = m_Channels[channel - 1];
    // The first value set sizes the whole channel to the vertex count, so SetVertices has to come
    // first; without vertices every index throws.
    if (values.empty())
        values.resize(m_Vertices.size());
    if (vertex < 0 || static_cast<std::size_t>(vertex) >= values.size())
        throw std::out_of_range("Mesh \"" + Name + "\": vertex " + std::to_string(vertex) + " of channel " +
                                std::to_string(channel) + " is outside 0 … " + std::to_string(values.size()));
    values[static_cast<std::size_t>(vertex)] = value;
    Touch();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices) {
    m_Triangles = std::move(indices);
    Touch();
}

Vector3 Mesh::BoundsMin() const {
    if (m_Vertices.empty())
        return {};
    // Starting from the first vertex instead of zero keeps the origin out: x values of 5 and 8
    // give 5, not 0.
    Vector3 r = m_Vertices.front();
    for (const Vector3& v : m_Vertices)
        r = Vector3::Min(r, v);
    return r;
}

Vector3 Mesh::BoundsMax() const {
    if (m_Vertices.empty())
        return {};
    Vector3 r = m_Vertices.front();
    for (const Vector3& v : m_Vertices)
        r = Vector3::Max(r, v);
    return r;
}

// Returns the first problem found, or an empty string. An empty channel is allowed, since
// BindForDraw supplies zeros for it. With 4 vertices the highest valid index is 3; a 4 would make
// GL read past the vertex data.
std::string Mesh::Validate() const {
    const std::size_t n = m_Vertices.size();
    if (!m_Uv.empty() && m_Uv.size() != n)
        return "channel 0 has " + std::to_string(m_Uv.size()) + " values for " + std::to_string(n) +
               " vertices";
    for (int i = 0; i < 3; ++i)
        if (!m_Channels[i].empty() && m_Channels[i].size() != n)
            return "channel " + std::to_string(i + 1) + " has " + std::to_string(m_Channels[i].size()) +
                   " values for " + std::to_string(n) + " vertices";
    if (m_Triangles.size() % 3 != 0)
        return std::to_string(m_Triangles.size()) + " indices do not make whole triangles";
    for (std::size_t i = 0; i < m_Triangles.size(); ++i)
        if (m_Triangles[i] >= n)
            return "index " + std::to_string(i) + " is " + std::to_string(m_Triangles[i]) + ", past the " +
                   std::to_string(n) + " vertices";
    return {};
}

void Mesh::DeleteGpu() const {
    // Names from a lost context may belong to other objects in the new one, so they are deleted
    // only in the generation that made them and otherwise just forgotten.
    if (m_Vao != 0 && m_Generation == GraphicsContext::Generation()) {
        glDeleteVertexArrays(1, &m_Vao);
        glDeleteBuffers(1, &m_VertexBuffer);
        glDeleteBuffers(1, &m_IndexBuffer);
    }
    m_Vao = m_VertexBuffer = m_IndexBuffer = 0;
    m_UploadedVersion = ~std::uint64_t(0);
}

void Mesh::Upload() const {
    if (m_Vao == 0) {
        glGenVertexArrays(1, &m_Vao);
        glGenBuffers(1, &m_VertexBuffer);
        glGenBuffers(1, &m_IndexBuffer);
        m_Generation = GraphicsContext::Generation();
    }
    // One buffer, one block per attribute: channels change alone and stay contiguous.
    std::vector<std::uint8_t> data;
    data.reserve(m_Vertices.size() * (sizeof(Vector3) + sizeof(Vector2) + 3 * sizeof(Vector4)));
    Append(data, m_Vertices);
    // With 4 vertices and only uv and channel 1 filled, positions take 48 bytes, uv starts at 48
    // and channel 1 at 80.
    const std::size_t uvAt = data.size();
    Append(data, m_Uv);
    std::size_t channelAt[3];
    for (int i = 0; i < 3; ++i) {
        channelAt[i] = data.size();
        Append(data, m_Channels[i]);
    }
    // Bound first because the vertex array records the attribute pointers, their enabled state and
    // the index buffer. That is why BindForDraw needs only glBindVertexArray when nothing changed.
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(Shader::kPositionLocation);
    glVertexAttribPointer(Shader::kPositionLocation, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The vertex array is reused between uploads, so an attribute enabled earlier must be switched
    // off, or it would go on reading at its old offset.
    if (m_Uv.empty()) {
        glDisableVertexAttribArray(Shader::kUv0Location);
    } else {
        glEnableVertexAttribArray(Shader::kUv0Location);
        glVertexAttribPointer(Shader::kUv0Location, 2, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(uvAt));
    }
    for (int i = 0; i < 3; ++i) {
        const GLuint location = Shader::kUv1Location + i;
        if (m_Channels[i].empty()) {
            glDisableVertexAttribArray(location);
            continue;
        }
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(channelAt[i]));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Triangles.size() * sizeof(std::uint32_t)),
                 m_Triangles.data(), GL_DYNAMIC_DRAW);
    m_IndexCount = static_cast<int>(m_Triangles.size());
    m_UploadedVersion = m_Version;
    ++m_UploadCount;
}

int Mesh::BindForDraw() const {
    // Must come before the version check: after a context change the versions can still agree
    // though the objects are gone. DeleteGpu resets m_UploadedVersion, which leads on to Upload.
    if (m_Vao != 0 && m_Generation != GraphicsContext::Generation())
        DeleteGpu();
    if (m_UploadedVersion != m_Version) {
        const std::string problem = Validate();
        if (!problem.empty()) {
            // Validate runs again at each bind of a broken mesh, but the error is logged once per
            // content version.
            if (m_ReportedVersion != m_Version)
                Log::Error("Mesh \"" + Name + "\" cannot be drawn: " + problem);
            m_ReportedVersion = m_Version;
            return 0;
        }
        Upload();
    } else {
        glBindVertexArray(m_Vao);
    }
    // Missing channels read as zero; generic attribute values are context state, not vertex-array state.
    if (m_Uv.empty())
        glVertexAttrib4f(Shader::kUv0Location, 0, 0, 0, 0);
    // GL starts these values with w at 1 and other draws may change them, so the zeros are written
    // at each successful bind.
    for (int i = 0; i < 3; ++i)
        if (m_Channels[i].empty())
            glVertexAttrib4f(Shader::kUv1Location + i, 0, 0, 0, 0);
    return m_IndexCount;
}

} // namespace engine
