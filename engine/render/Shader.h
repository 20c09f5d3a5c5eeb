#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A GLSL ES 3.00 program made of a vertex and a fragment source, compiled on first use.
// Vertex inputs are bound by name: a_Position (vec3), a_UV0 (vec2), a_UV1, a_UV2, a_UV3 (vec4, the
// mesh channels 1 … 3). The renderer sets u_ModelMatrix, u_ViewProjection and u_ModelViewProjection.
// Sources without a #version line get "#version 300 es" and highp float precision in front.
class Shader {
public:
    // The types of uniforms the renderer can fill.
    enum class UniformType { Float, Vec2, Vec3, Vec4, Mat4, Sampler2D, Other };

    // An active uniform of the linked program.
    struct Uniform {
        std::string Name;
        int Location = -1;
        UniformType Type = UniformType::Other;
    };

    // Vertex attribute locations shared by every program and mesh.
    static constexpr int kPositionLocation = 0;
    static constexpr int kUv0Location = 1;
    static constexpr int kUv1Location = 2; // channels 1 … 3 follow in order

    Shader(std::string name, std::string vertexSource, std::string fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return m_Name; }
    // Replaces the sources; the program is rebuilt on its next use.
    void SetSources(std::string vertexSource, std::string fragmentSource);

    // Compiles and links now; throws std::runtime_error naming the shader, the stage and the GL log.
    void Compile();
    // The program, compiled on first use; 0 when it does not compile (the error is logged once).
    unsigned Program();
    // The active uniforms (compiling first); empty when the program does not compile.
    const std::vector<Uniform>& Uniforms();
    // The location of a uniform, -1 when the program has none of that name.
    int UniformLocation(const std::string& name);

private:
    bool IsCurrent() const;
    void DeleteProgram();
    void ReadUniforms();

    std::string m_Name;
    std::string m_VertexSource;
    std::string m_FragmentSource;
    unsigned m_Program = 0;
    std::uint64_t m_Generation = 0;
    bool m_Failed = false;
    std::vector<Uniform> m_Uniforms;
    std::unordered_map<std::string, int> m_Locations;
};

} // namespace engine
