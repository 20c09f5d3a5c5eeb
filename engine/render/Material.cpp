/*
 * Stores shader inputs by uniform name in separate maps for floats, vectors and textures, with
 * defaults for names that were not set. The colour and a texture's scale and offset have no
 * storage of their own: their getters and setters go through GetVector and SetVector, so a vector
 * set as "_Color" or "_MainTex_ST" changes them too. Reading a missing name adds no entry.
 */
#include "engine/render/Material.h"

#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Something must precede the suffix: "_MainTex_ST" matches, "_ST" alone does not.
bool IsScaleOffsetName(const std::string& name) {
    return name.size() > 3 && name.compare(name.size() - 3, 3, "_ST") == 0;
}

} // namespace

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : Name(std::move(name)), m_Shader(std::move(shader)) {
    // An unset vector reads as zero, which would make the main colour transparent black.
    SetColor(Color::White());
}

Material::Material(const std::string& shaderName, std::string name)
    : Material(ShaderLibrary::Find(shaderName), std::move(name)) {}

Color Material::GetColor() const {
    const Vector4 v = GetVector("_Color");
    return {v.x, v.y, v.z, v.w};
}

void Material::SetColor(Color color) {
    SetVector("_Color", {color.r, color.g, color.b, color.a});
}

bool Material::HasProperty(const std::string& name) const {
    return m_Floats.count(name) != 0 || m_Vectors.count(name) != 0 || m_Textures.count(name) != 0;
}

float Material::GetFloat(const std::string& name) const {
    const auto it = m_Floats.find(name);
    return it == m_Floats.end() ? 0.0f : it->second;
}

void Material::SetFloat(const std::string& name, float value) {
    m_Floats[name] = value;
}

Vector4 Material::GetVector(const std::string& name) const {
    const auto it = m_Vectors.find(name);
    if (it != m_Vectors.end())
        return it->second;
    return IsScaleOffsetName(name) ? Vector4(1, 1, 0, 0) : Vector4();
}

void Material::SetVector(const std::string& name, Vector4 value) {
    m_Vectors[name] = value;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    const auto it = m_Textures.find(name);
    return it == m_Textures.end() ? nullptr : it->second;
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    m_Textures[name] = std::move(texture);
}

Vector2 Material::GetTextureScale(const std::string& name) const {
    const Vector4 st = GetVector(name + "_ST");
    return {st.x, st.y};
}

// Scale and offset share one vector, so the offset is read first and written back unchanged.
void Material::SetTextureScale(const std::string& name, Vector2 scale) {
    const Vector4 st = GetVector(name + "_ST");
    SetVector(name + "_ST", {scale.x, scale.y, st.z, st.w});
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
    const Vector4 st = GetVector(name + "_ST");
    return {st.z, st.w};
}

// On an unset name the default scale of 1 is stored along: offset (0.5, 0) gives (1, 1, 0.5, 0).
void Material::SetTextureOffset(const std::string& name, Vector2 offset) {
    const Vector4 st = GetVector(name + "_ST");
    SetVector(name + "_ST", {st.x, st.y, offset.x, offset.y});
}

} // namespace engine
