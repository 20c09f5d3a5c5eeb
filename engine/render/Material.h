#pragma once

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/Vector4.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class Shader;
class Texture;

// How a material's colour combines with what the target already holds.
enum class BlendMode {
    Opaque,        // replaces
    AlphaBlend,    // colour over by source alpha; alpha accumulates coverage
    Premultiplied, // colour already multiplied by alpha
    Additive,      // adds colour scaled by source alpha
};

// A shader with the values of its uniforms and the draw state. Values are looked up by the uniform
// names of the shader: the main colour is "_Color", the main texture "_MainTex" and its scale and
// offset "_MainTex_ST" (scale in x, y, offset in z, w). A copy copies every value and shares textures.
class Material {
public:
    // Render queues: opaque geometry first, then transparent objects back to front.
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    explicit Material(std::shared_ptr<Shader> shader, std::string name = "");
    // A material with the shader registered under that name (null when there is none).
    explicit Material(const std::string& shaderName, std::string name = "");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string Name;

    const std::shared_ptr<Shader>& GetShader() const { return m_Shader; }
    void SetShader(std::shared_ptr<Shader> shader) { m_Shader = std::move(shader); }

    Color GetColor() const;
    void SetColor(Color color);
    std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    Vector2 MainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vector2 scale) { SetTextureScale("_MainTex", scale); }
    Vector2 MainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vector2 offset) { SetTextureOffset("_MainTex", offset); }

    // Whether the material holds a value of that name (a float, vector, colour or texture, even none).
    bool HasProperty(const std::string& name) const;
    float GetFloat(const std::string& name) const; // 0 when unset
    void SetFloat(const std::string& name, float value);
    Vector4 GetVector(const std::string& name) const; // zero when unset, (1, 1, 0, 0) for an unset "<tex>_ST"
    void SetVector(const std::string& name, Vector4 value);
    std::shared_ptr<Texture> GetTexture(const std::string& name) const; // null when unset
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
    Vector2 GetTextureScale(const std::string& name) const;
    void SetTextureScale(const std::string& name, Vector2 scale);
    Vector2 GetTextureOffset(const std::string& name) const;
    void SetTextureOffset(const std::string& name, Vector2 offset);

    // Whether the renderer sets a float or a vector of that name; both are read by uniform type.
    bool HasFloat(const std::string& name) const { return m_Floats.count(name) != 0; }
    bool HasVector(const std::string& name) const { return m_Vectors.count(name) != 0; }
    const std::map<std::string, std::shared_ptr<Texture>>& Textures() const { return m_Textures; }

    BlendMode Blend = BlendMode::Opaque;
    bool DepthTest = true;
    bool DepthWrite = true;
    int RenderQueue = kGeometryQueue;

private:
    std::shared_ptr<Shader> m_Shader;
    std::map<std::string, float> m_Floats;
    std::map<std::string, Vector4> m_Vectors;
    std::map<std::string, std::shared_ptr<Texture>> m_Textures;
};

} // namespace engine
