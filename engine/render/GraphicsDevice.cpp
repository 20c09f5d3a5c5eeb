/*
 * Turns draw requests into GL ES calls on the current render target. A mesh draw passes through
 * Draw, where Resolve copies the material's values into a MeshDraw; that is handed to the
 * ScreenRecorder if RecordsScreenDraw says so, and otherwise sent to GL at once by Issue. Clears
 * take the same fork and end in ClearArea. Target, viewport and scissor are mirrored in members so
 * that they can be restored without asking GL, so they have to be changed through the device's own
 * methods.
 */
#include "engine/render/GraphicsDevice.h"

#include "engine/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenRecorder.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Maps 0 … 1 in x and y onto the whole viewport: x = 0.25 becomes 2 * 0.25 - 1 = -0.5 in clip
// space, a quarter of the way across.
const Matrix4 kOrtho01 = Matrix4::Ortho(0, 1, 0, 1, -1, 1);

} // namespace

GraphicsDevice::GraphicsDevice(GraphicsContext& context) : m_Context(context) {
    // Resolve falls back to this texture for a sampler the material has no texture for, so the
    // texture pointer of a MeshDraw unit is not null.
    m_WhiteTexture = std::make_unique<Texture2D>(1, 1);
    m_WhiteTexture->Name = "White";
    m_Quad01 = std::make_unique<Mesh>();
    m_Quad01->Name = "Quad01";
    // The corners run counter-clockwise from the lower left and the texture coordinates equal the
    // positions, so v = 0 lies at the bottom.
    m_Quad01->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    m_Quad01->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m_Quad01->SetTriangles({0, 1, 2, 0, 2, 3});
    m_BlitMaterial = std::make_unique<Material>(std::string("Hidden/Blit"), "Hidden/Blit");
    m_TextureMaterial = std::make_unique<Material>(std::string("Unlit/Texture"), "DrawTexture01");
    m_TextureMaterial->Blend = BlendMode::AlphaBlend;
    glDisable(GL_CULL_FACE);
    // Lets a mesh drawn again at exactly the same depth pass the test, which GL's default GL_LESS
    // would reject.
    glDepthFunc(GL_LEQUAL);
    // Asks the context for its framebuffer and size, so both must exist before the device is made.
    SetRenderTarget(nullptr);
}

// Defined here because the header only forward-declares Texture2D, Mesh and Material, and
// unique_ptr needs the full types to delete them.
GraphicsDevice::~GraphicsDevice() = default;

void GraphicsDevice::SetRenderTarget(RenderTexture* target) {
    // Drawing elsewhere mid-frame may change a texture that recorded screen draws sample.
    if (target)
        if (ScreenRecorder* recorder = ScreenRecorder::Recording())
            recorder->Untrack(*this);
    unsigned framebuffer = m_Context.DefaultFramebuffer();
    if (target) {
        framebuffer = target->Framebuffer();
        target->MarkDrawnInto();
        // In GL the name 0 is the window system's framebuffer, not one of a texture. Clearing
        // target keeps m_Target in step with what is really bound.
        if (framebuffer == 0) {
            Log::Error("Render texture \"" + target->Name + "\" cannot be drawn into; drawing to the screen");
            target = nullptr;
            framebuffer = m_Context.DefaultFramebuffer();
        }
    }
    // Set before the viewport, because TargetWidth and TargetHeight read it.
    m_Target = target;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    SetViewport(0, 0, TargetWidth(), TargetHeight());
}

int GraphicsDevice::TargetWidth() const {
    return m_Target ? m_Target->Width() : ScreenWidth();
}
int GraphicsDevice::TargetHeight() const {
    return m_Target ? m_Target->Height() : ScreenHeight();
}
int GraphicsDevice::ScreenWidth() const {
    return m_Context.DrawableWidth();
}
int GraphicsDevice::ScreenHeight() const {
    return m_Context.DrawableHeight();
}

void GraphicsDevice::SetViewport(int x, int y, int width, int height) {
    m_ViewportX = x;
    m_ViewportY = y;
    // glViewport rejects a negative size with GL_INVALID_VALUE, so it becomes 0; x and y may be
    // negative.
    m_ViewportWidth = std::max(width, 0);
    m_ViewportHeight = std::max(height, 0);
    glViewport(x, y, m_ViewportWidth, m_ViewportHeight);
}

void GraphicsDevice::Clear(bool color, bool depth, Color clearColor) {
    if (!color && !depth)
        return;
    if (RecordsScreenDraw(true)) {
        ScreenRecorder::Recording()->AddClear(*this, color, depth, clearColor);
        return;
    }
    // glClear ignores the viewport, so it is passed on as a rectangle whose upper corner is
    // exclusive: x = 10 and width 20 give 10 … 30.
    ClearArea(color, depth, clearColor,
              {m_ViewportX, m_ViewportY, m_ViewportX + m_ViewportWidth, m_ViewportY + m_ViewportHeight});
}

void GraphicsDevice::ClearArea(bool color, bool depth, Color clearColor, PixelRect area) {
    GLbitfield mask = 0;
    if (color) {
        glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE); // the write mask also masks clears
        glClearDepthf(1);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (mask == 0 || area.Empty())
        return;
    // Clears fill the whole target unless scissored.
    const bool scissored = m_Scissored;
    // A copy, since SetScissor overwrites m_Scissor. A scissor set by the caller gives way to the
    // area for this clear and is put back after it.
    const PixelRect saved = m_Scissor;
    SetScissor(&area);
    glClear(mask);
    SetScissor(scissored ? &saved : nullptr);
}

// GL is called just for what changes: the same rectangle twice in a row costs nothing the second
// time. The rectangle counts in target pixels, independent of the viewport, and stays in force
// when the render target changes.
void GraphicsDevice::SetScissor(const PixelRect* area) {
    if (!area) {
        if (m_Scissored)
            glDisable(GL_SCISSOR_TEST);
        m_Scissored = false;
        return;
    }
    if (!m_Scissored)
        glEnable(GL_SCISSOR_TEST);
    if (!m_Scissored || !(m_Scissor == *area))
        glScissor(area->x0, area->y0, area->x1 - area->x0, area->y1 - area->y0);
    m_Scissored = true;
    m_Scissor = *area;
}

// True obliges the caller to hand the draw to the recorder; false means draw now. A render texture
// target gives false without telling the recorder anything. On the screen, a draw that cannot be
// recorded makes a running recorder untrack, and with no recording ScreenTouched is reported
// instead.
bool GraphicsDevice::RecordsScreenDraw(bool recordable) {
    if (m_Target)
        return false;
    ScreenRecorder* recorder = ScreenRecorder::Recording();
    if (recorder && recordable)
        return true;
    if (recorder)
        recorder->Untrack(*this);
    else
        ScreenRecorder::ScreenTouched();
    return false;
}

void GraphicsDevice::DrawMesh(const Mesh& mesh, const Material& material, const Matrix4& model,
                              const Matrix4& viewProjection) {
    Draw(mesh, material, model, viewProjection, nullptr, false);
}

void GraphicsDevice::Blit(const Texture& source, RenderTexture* dest, const Material* material) {
    // Sampling a texture while drawing into it is undefined in GL.
    if (dest && dest == &source) {
        Log::Error("Blit of render texture \"" + dest->Name + "\" into itself is skipped");
        return;
    }
    RenderTexture* previous = m_Target;
    const int x = m_ViewportX, y = m_ViewportY, w = m_ViewportWidth, h = m_ViewportHeight;
    SetRenderTarget(dest);
    const Matrix4 model = Matrix4::Identity();
    Draw(*m_Quad01, material ? *material : *m_BlitMaterial, model, kOrtho01, &source, true);
    // This sets the viewport to the whole target, so the saved viewport has to be put back after
    // it.
    SetRenderTarget(previous);
    SetViewport(x, y, w, h);
}

void GraphicsDevice::DrawQuad01(const Material& material, Vector2 min, Vector2 max) {
    // Scales the unit quad to the wanted size and moves its lower left to min: with min (0.25,
    // 0.5) and max (0.75, 1) the scale is (0.5, 0.5), and the corner (1, 1) lands at (0.75, 1).
    const Matrix4 model = Matrix4::TRS({min.x, min.y, 0}, {max.x - min.x, max.y - min.y, 1});
    Draw(*m_Quad01, material, model, kOrtho01, nullptr, true);
}

void GraphicsDevice::DrawTexture01(const Texture& texture, Vector2 min, Vector2 max, Color color) {
    // The material is shared between calls. That works because an overlay is resolved and issued
    // before Draw returns, so the colour of a later call cannot reach this draw.
    m_TextureMaterial->SetColor(color);
    const Matrix4 model = Matrix4::TRS({min.x, min.y, 0}, {max.x - min.x, max.y - min.y, 1});
    Draw(*m_Quad01, *m_TextureMaterial, model, kOrtho01, &texture, true);
}

std::shared_ptr<Texture2D> GraphicsDevice::ReadPixels(int x, int y, int width, int height) {
    if (!m_Target)
        if (ScreenRecorder* recorder = ScreenRecorder::Recording())
            recorder->Untrack(*this);
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    // Clips the block to the target; what lies outside keeps the zeros from above. With x = -2,
    // width = 4 and a target 10 wide, x0 = 0 and x1 = 2: two columns are read and land at column
    // x0 - x = 2 of the result.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, TargetWidth()), y1 = std::min(y + height, TargetHeight());
    if (x1 > x0 && y1 > y0) {
        const int w = x1 - x0, h = y1 - y0;
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // A block wholly inside the target is read straight into the result. A clipped one has
        // shorter rows than the result, so it is read tightly packed and copied row by row.
        if (w == width && h == height) {
            glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        } else {
            std::vector<std::uint8_t> block(static_cast<std::size_t>(w) * h * 4);
            glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
            for (int row = 0; row < h; ++row)
                std::memcpy(&pixels[((static_cast<std::size_t>(row + y0 - y)) * width + (x0 - x)) * 4],
                            &block[static_cast<std::size_t>(row) * w * 4], static_cast<std::size_t>(w) * 4);
        }
    }
    auto texture = std::make_shared<Texture2D>(0, 0);
    texture->SetPixels(width, height, std::move(pixels));
    return texture;
}

// The texture is compared by address and not used otherwise. If it was the target, the viewport
// becomes the whole screen as well.
void GraphicsDevice::Forget(const RenderTexture* texture) {
    if (texture && texture == m_Target)
        SetRenderTarget(nullptr);
}

void GraphicsDevice::ApplyDrawState(BlendMode blend, bool depthTest, bool depthWrite) {
    switch (blend) {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        break;
    case BlendMode::AlphaBlend:
        glEnable(GL_BLEND);
        // Alpha has factors of its own so that coverage adds up: 0.5 drawn over 0.5 leaves 0.5 +
        // 0.5 * (1 - 0.5) = 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Premultiplied:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // Adds the colour weighted by its alpha; GL_ZERO and GL_ONE leave the target's alpha as it
        // was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
    if (!depthTest) {
        // GL writes no depth while the test is off, which is what an overlay wants.
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        // Set again for each depth-tested draw, because ClearArea or an earlier draw may have left
        // the mask different.
        glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    }
}

unsigned GraphicsDevice::BindTextureUnit(const Texture* texture, int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    unsigned name = texture ? texture->BindableTexture() : 0;
    if (name == 0)
        name = m_WhiteTexture->BindableTexture();
    return name;
}

void GraphicsDevice::Draw(const Mesh& mesh, const Material& material, const Matrix4& model,
                          const Matrix4& viewProjection, const Texture* mainTexture, bool overlay) {
    // Comes before Resolve, which dereferences the shader, and before RecordsScreenDraw, so that a
    // skipped draw does not disturb the recorder.
    if (!material.GetShader() || material.GetShader()->Program() == 0)
        return;
    MeshDraw draw = Resolve(mesh, material, model, viewProjection, mainTexture, overlay);
    // Blits and overlays may sample a texture that is gone by the frame's end: never deferred.
    if (RecordsScreenDraw(!mainTexture && !overlay)) {
        ScreenRecorder::Recording()->AddMesh(*this, std::move(draw));
        return;
    }
    Issue(draw);
}

GraphicsDevice::MeshDraw GraphicsDevice::Resolve(const Mesh& mesh, const Material& material,
                                                 const Matrix4& model, const Matrix4& viewProjection,
                                                 const Texture* mainTexture, bool overlay) const {
    // The material must have a shader. Its values are copied out, but the mesh stays a plain
    // pointer, so the mesh has to outlive any later Issue of the result.
    Shader* shader = material.GetShader().get();
    MeshDraw draw;
    draw.DrawnMesh = &mesh;
    draw.Program = shader->Program();
    draw.Blend = static_cast<int>(material.Blend);
    draw.DepthTest = !overlay && material.DepthTest;
    draw.DepthWrite = material.DepthWrite;
    draw.ModelViewProjection = viewProjection * model;
    // The kind doubles as the number of floats copied, so data must hold that many: kind 3 copies
    // three and leaves the rest of Data zero.
    auto add = [&](int location, int kind, const float* data) {
        MeshDraw::Value value{location, kind, {}};
        std::memcpy(value.Data, data, sizeof(float) * static_cast<std::size_t>(kind));
        draw.Values.push_back(value);
    };
    for (const Shader::Uniform& uniform : shader->Uniforms()) {
        switch (uniform.Type) {
        case Shader::UniformType::Mat4:
            if (uniform.Name == "u_ModelMatrix") {
                add(uniform.Location, 16, model.m);
                draw.ReadsModelApart = true;
            } else if (uniform.Name == "u_ViewProjection") {
                add(uniform.Location, 16, viewProjection.m);
                draw.ReadsModelApart = true;
            } else if (uniform.Name == "u_ModelViewProjection") {
                // Read before add appends, so this is the index the matrix is about to get: 2 when
                // two values precede it.
                draw.ModelViewProjectionValue = static_cast<int>(draw.Values.size());
                add(uniform.Location, 16, draw.ModelViewProjection.m);
            }
            break;
        case Shader::UniformType::Sampler2D: {
            std::shared_ptr<const Texture> held;
            const Texture* texture = mainTexture;
            // The caller's texture replaces "_MainTex" alone and is not held, so it has to stay
            // alive until the draw is issued. Textures from the material are kept alive by the
            // shared pointer.
            if (!mainTexture || uniform.Name != "_MainTex") {
                held = material.GetTexture(uniform.Name);
                texture = held.get();
            }
            if (!texture)
                texture = m_WhiteTexture.get();
            draw.Units.push_back({uniform.Location, std::move(held), texture});
            break;
        }
        case Shader::UniformType::Float: {
            // A float the material does not have is taken from the x of its vector of that name.
            const float v = material.HasFloat(uniform.Name) ? material.GetFloat(uniform.Name)
                                                            : material.GetVector(uniform.Name).x;
            add(uniform.Location, 1, &v);
            break;
        }
        case Shader::UniformType::Vec2:
        case Shader::UniformType::Vec3:
        case Shader::UniformType::Vec4: {
            const Vector4 v = material.GetVector(uniform.Name);
            const float data[4] = {v.x, v.y, v.z, v.w};
            add(uniform.Location,
                uniform.Type == Shader::UniformType::Vec2   ? 2
                : uniform.Type == Shader::UniformType::Vec3 ? 3
                                                            : 4,
                data);
            break;
        }
        case Shader::UniformType::Other:
            break;
        }
    }
    return draw;
}

void GraphicsDevice::Issue(const MeshDraw& draw) {
    const int indexCount = draw.DrawnMesh->BindForDraw();
    if (indexCount == 0 || draw.Program == 0)
        return;
    // The glUniform calls below write to the program in use, so it has to be selected first.
    glUseProgram(draw.Program);
    ApplyDrawState(static_cast<BlendMode>(draw.Blend), draw.DepthTest, draw.DepthWrite);
    for (const MeshDraw::Value& value : draw.Values) {
        switch (value.Kind) {
        case 1:
            glUniform1f(value.Location, value.Data[0]);
            break;
        case 2:
            glUniform2f(value.Location, value.Data[0], value.Data[1]);
            break;
        case 3:
            glUniform3f(value.Location, value.Data[0], value.Data[1], value.Data[2]);
            break;
        case 4:
            glUniform4f(value.Location, value.Data[0], value.Data[1], value.Data[2], value.Data[3]);
            break;
        default:
            glUniformMatrix4fv(value.Location, 1, GL_FALSE, value.Data);
            break;
        }
    }
    int unit = 0;
    // A sampler uniform holds a unit number, not a texture name: the first entry gets unit 0, the
    // second unit 1.
    for (const MeshDraw::Unit& bound : draw.Units) {
        BindTextureUnit(bound.Bound, unit);
        glUniform1i(bound.Location, unit);
        ++unit;
    }
    glActiveTexture(GL_TEXTURE0);
    // The null pointer is a byte offset of 0 into the bound index buffer.
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    // Counts draws when they reach GL: a recorded draw counts once it is issued, and again if it
    // is issued again. Empty meshes have returned above.
    ++m_DrawCalls;
}

} // namespace engine
