#pragma once

#include "engine/render/Shader.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The shaders by name. Built in: "Unlit/Color" (the main colour), "Unlit/Texture" (the main texture,
// scaled and offset by _MainTex_ST, times the main colour) and "Hidden/Blit" (the main texture through
// _MainTex_ST, for blits). The game registers its own under further names.
class ShaderLibrary {
public:
    // The shader of that name, or null.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // Registers sources under a name. An existing shader of that name takes the new sources, so
    // every material that uses it draws with them from then on.
    static std::shared_ptr<Shader> Register(const std::string& name, std::string vertexSource,
                                            std::string fragmentSource);
    // The registered names, in order of registration.
    static std::vector<std::string> Names();
    // The vertex stage of the built-in shaders: position by u_ModelViewProjection, and v_UV from
    // channel 0 scaled and offset by _MainTex_ST. Shaders that need nothing more reuse it.
    static const char* StandardVertexSource();
};

} // namespace engine
