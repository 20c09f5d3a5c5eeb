/*
 * Keeps one process-wide list of shaders, looked up by name. The first call that reaches
 * TheLibrary() creates the list with the built-in shaders; Find, Register and Names then lock its
 * mutex and work on it. Building an entry only stores sources and needs no graphics context, as
 * each Shader compiles when first used. The mutex guards the list, not the Shader objects handed
 * out.
 */
#include "engine/render/ShaderLibrary.h"

#include <mutex>
#include <utility>

namespace engine {

namespace {

// The scale is applied before the offset: a_UV0 (0.5, 0.5) with _MainTex_ST (2, 2, 0.25, 0) gives
// v_UV (1.25, 1). The source has no version line, so Shader puts its prelude in front.
constexpr const char* kMeshVertex = R"(
in vec3 a_Position;
in vec2 a_UV0;
uniform mat4 u_ModelViewProjection;
uniform vec4 _MainTex_ST;
out vec2 v_UV;
void main() {
    v_UV = a_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = u_ModelViewProjection * vec4(a_Position, 1.0);
}
)";

constexpr const char* kColorFragment = R"(
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = _Color; }
)";

constexpr const char* kTextureFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * _Color; }
)";

constexpr const char* kBlitFragment = R"(
uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV); }
)";

// A kept image of the target drawn back texel for texel where it was taken.
constexpr const char* kKeptImageFragment = R"(
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0); }
)";

struct Library {
    // The methods below do not lock; the ShaderLibrary functions hold the mutex around them. Add()
    // calls Find(), so locking in both would deadlock.
    std::mutex mutex;
    // A vector keeps the order of registration that Names() reports; lookups walk it from the
    // front.
    std::vector<std::pair<std::string, std::shared_ptr<Shader>>> shaders;

    Library() {
        Add("Unlit/Color", kMeshVertex, kColorFragment);
        Add("Unlit/Texture", kMeshVertex, kTextureFragment);
        Add("Hidden/Blit", kMeshVertex, kBlitFragment);
        // This fragment stage picks its texel by window position, so the v_UV written by the
        // shared vertex stage goes unread.
        Add("Hidden/KeptImage", kMeshVertex, kKeptImageFragment);
    }
    std::shared_ptr<Shader> Find(const std::string& name) const {
        for (const auto& [key, shader] : shaders)
            if (key == name)
                return shader;
        return nullptr;
    }
    std::shared_ptr<Shader> Add(const std::string& name, std::string vertex, std::string fragment) {
        if (auto existing = Find(name)) {
            // The same object is kept, so pointers already handed out see the new sources. If it
            // holds a program of the current context, this makes a GL call, so that context must
            // be current on the calling thread.
            existing->SetSources(std::move(vertex), std::move(fragment));
            return existing;
        }
        auto shader = std::make_shared<Shader>(name, std::move(vertex), std::move(fragment));
        shaders.emplace_back(name, shader);
        return shader;
    }
};

Library& TheLibrary() {
    static Library library;
    return library;
}

} // namespace

std::shared_ptr<Shader> ShaderLibrary::Find(const std::string& name) {
    Library& library = TheLibrary();
    std::lock_guard lock(library.mutex);
    return library.Find(name);
}

std::shared_ptr<Shader> ShaderLibrary::Register(const std::string& name, std::string vertexSource,
                                                std::string fragmentSource) {
    Library& library = TheLibrary();
    std::lock_guard lock(library.mutex);
    return library.Add(name, std::move(vertexSource), std::move(fragmentSource));
}

std::vector<std::string> ShaderLibrary::Names() {
    Library& library = TheLibrary();
    std::lock_guard lock(library.mutex);
    std::vector<std::string> names;
    for (const auto& entry : library.shaders)
        names.push_back(entry.first);
    return names;
}

const char* ShaderLibrary::StandardVertexSource() {
    return kMeshVertex;
}

} // namespace engine
