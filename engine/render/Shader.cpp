/*
 * Turns a pair of GLSL sources into a linked GL program the first time one is needed. Program() is
 * the gate: it returns the cached program while that belongs to the current graphics context, and
 * otherwise drops it and runs Compile(). Compile() builds both stages, links them and lets
 * ReadUniforms() fill the uniform list and the name lookup, which live and die with the program. A
 * failure is remembered, so Program() tries again only after SetSources() or a successful direct
 * call to Compile().
 */
#include "engine/render/Shader.h"

#include "engine/Log.h"
#include "engine/render/GraphicsContext.h"

#include <GLES3/gl3.h>

#include <stdexcept>

namespace engine {

namespace {

constexpr const char* kVertexPrelude = "#version 300 es\nprecision highp float;\n#line 1\n";
// Fragment shaders have no default float precision and default to mediump integers, so both are
// raised here; the vertex stage already has highp integers.
constexpr const char* kFragmentPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n#line 1\n";

// Compares the 8 characters after any leading blanks and line breaks. A source of nothing but
// blanks counts as having no version line.
bool HasVersionLine(const std::string& source) {
    const auto first = source.find_first_not_of(" \t\r\n");
    return first != std::string::npos && source.compare(first, 8, "#version") == 0;
}

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the terminating null, so the buffer has room for it and the loop below
    // trims it off along with trailing line breaks. A length of zero gives an empty string.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        if (isProgram)
            glGetProgramInfoLog(object, length, nullptr, log.data());
        else
            glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// Returns a compiled shader object that the caller must delete. On failure the object is deleted
// here before the exception leaves.
GLuint CompileStage(const std::string& shaderName, GLenum stage, const std::string& source) {
    const bool vertex = stage == GL_VERTEX_SHADER;
    const char* parts[2] = {vertex ? kVertexPrelude : kFragmentPrelude, source.c_str()};
    const bool prelude = !HasVersionLine(source);
    GLuint shader = glCreateShader(stage);
    // With a version line, the array is entered at its second element with a count of 1, which
    // skips the prelude. The null lengths tell GL that the strings are null-terminated.
    glShaderSource(shader, prelude ? 2 : 1, prelude ? parts : parts + 1, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    // The log belongs to the shader object, so it must be copied out before the deletion.
    const std::string log = InfoLog(shader, false);
    glDeleteShader(shader);
    throw std::runtime_error("Shader \"" + shaderName + "\": " + (vertex ? "vertex" : "fragment") +
                             " stage does not compile:\n" + log);
}

Shader::UniformType TypeOf(GLenum type) {
    switch (type) {
    case GL_FLOAT:
        return Shader::UniformType::Float;
    case GL_FLOAT_VEC2:
        return Shader::UniformType::Vec2;
    case GL_FLOAT_VEC3:
        return Shader::UniformType::Vec3;
    case GL_FLOAT_VEC4:
        return Shader::UniformType::Vec4;
    case GL_FLOAT_MAT4:
        return Shader::UniformType::Mat4;
    case GL_SAMPLER_2D:
        return Shader::UniformType::Sampler2D;
    // Types outside the list, integers for example, are still reported, as Other.
    default:
        return Shader::UniformType::Other;
    }
}

} // namespace

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : m_Name(std::move(name)), m_VertexSource(std::move(vertexSource)),
      m_FragmentSource(std::move(fragmentSource)) {}

Shader::~Shader() {
    DeleteProgram();
}

void Shader::SetSources(std::string vertexSource, std::string fragmentSource) {
    DeleteProgram();
    m_VertexSource = std::move(vertexSource);
    m_FragmentSource = std::move(fragmentSource);
    // Without this, Program() would keep returning 0 for new sources after an earlier failure.
    m_Failed = false;
}

// A program name means something only in the context that made it, so a non-zero name alone is not
// enough.
bool Shader::IsCurrent() const {
    return m_Program != 0 && m_Generation == GraphicsContext::Generation();
}

// After a context change, GL is not called, since the old number may by then name another object
// in the new context. The bookkeeping is cleared either way.
void Shader::DeleteProgram() {
    if (IsCurrent())
        glDeleteProgram(m_Program);
    m_Program = 0;
    m_Uniforms.clear();
    m_Locations.clear();
}

void Shader::Compile() {
    if (GraphicsContext::Generation() == 0)
        throw std::runtime_error("Shader \"" + m_Name + "\": no graphics context to compile in");
    // The old program goes first, so a Compile() that throws leaves the shader with none.
    DeleteProgram();
    const GLuint vertex = CompileStage(m_Name, GL_VERTEX_SHADER, m_VertexSource);
    GLuint fragment = 0;
    try {
        fragment = CompileStage(m_Name, GL_FRAGMENT_SHADER, m_FragmentSource);
    } catch (...) {
        // The vertex stage already exists when the fragment stage throws, and nothing else would
        // delete it.
        glDeleteShader(vertex);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute locations take effect at link time, so they are bound before glLinkProgram. With
    // kUv1Location at 2, a_UV1, a_UV2 and a_UV3 get 2, 3 and 4.
    glBindAttribLocation(program, kPositionLocation, "a_Position");
    glBindAttribLocation(program, kUv0Location, "a_UV0");
    glBindAttribLocation(program, kUv1Location, "a_UV1");
    glBindAttribLocation(program, kUv1Location + 1, "a_UV2");
    glBindAttribLocation(program, kUv1Location + 2, "a_UV3");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them once the program itself is
    // deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = InfoLog(program, true);
        glDeleteProgram(program);
        throw std::runtime_error("Shader \"" + m_Name + "\" does not link:\n" + log);
    }
    m_Program = program;
    m_Generation = GraphicsContext::Generation();
    m_Failed = false;
    ReadUniforms();
}

void Shader::ReadUniforms() {
    GLint count = 0;
    glGetProgramiv(m_Program, GL_ACTIVE_UNIFORMS, &count);
    char name[256];
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(m_Program, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
        std::string uniformName(name, static_cast<std::size_t>(length));
        // Arrays are reported as "name[0]"; the renderer sets only their first element.
        if (const auto bracket = uniformName.find('['); bracket != std::string::npos)
            uniformName.resize(bracket);
        const int location = glGetUniformLocation(m_Program, uniformName.c_str());
        // Uniforms inside a uniform block are active but have no location, so they are left out of
        // both tables.
        if (location < 0)
            continue;
        m_Uniforms.push_back({uniformName, location, TypeOf(type)});
        m_Locations.emplace(uniformName, location);
    }
}

unsigned Shader::Program() {
    if (IsCurrent())
        return m_Program;
    if (m_Program != 0)
        DeleteProgram(); // made in an earlier context
    // A remembered failure avoids compiling and logging again on each call. Having no context is
    // not recorded as a failure, so a later call can still compile.
    if (m_Failed || GraphicsContext::Generation() == 0)
        return 0;
    try {
        Compile();
    } catch (const std::runtime_error& error) {
        m_Failed = true;
        Log::Error(error.what());
        return 0;
    }
    return m_Program;
}

const std::vector<Shader::Uniform>& Shader::Uniforms() {
    // Called for its effect: it fills or refreshes the list. The returned reference is to the
    // member, whose contents change when the program is rebuilt.
    Program();
    return m_Uniforms;
}

int Shader::UniformLocation(const std::string& name) {
    if (Program() == 0)
        return -1;
    const auto it = m_Locations.find(name);
    return it == m_Locations.end() ? -1 : it->second;
}

} // namespace engine
