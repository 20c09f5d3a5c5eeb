#pragma once

#include "engine/Color.h"
#include "engine/Matrix4.h"
#include "engine/Vector2.h"
#include "engine/render/DamageRegion.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

enum class BlendMode;
class GraphicsContext;
class Material;
class Mesh;
class RenderTexture;
class Texture;
class Texture2D;

// The draw calls of the renderer: render targets, viewport, clears, meshes through materials, blits,
// quads in a 0 … 1 projection and reading pixels back. The graphics context owns the one device.
class GraphicsDevice {
public:
    // A mesh draw with every value it hands to GL taken from its material at the time of the call,
    // so that it can be issued later, and again, with the same result.
    struct MeshDraw {
        struct Value {
            int Location;
            int Kind; // 1 … 4 floats, or 16 for a matrix
            float Data[16];
        };
        struct Unit {
            int Location;
            std::shared_ptr<const Texture> Held;
            const Texture* Bound;
        };
        const Mesh* DrawnMesh = nullptr;
        unsigned Program = 0;
        int Blend = 0;
        bool DepthTest = false, DepthWrite = false;
        Matrix4 ModelViewProjection;
        std::vector<Value> Values;
        std::vector<Unit> Units;
        // Which of the values is the model-view-projection (-1: none), and whether the shader reads
        // the model or the view apart from it.
        int ModelViewProjectionValue = -1;
        bool ReadsModelApart = false;
    };

    explicit GraphicsDevice(GraphicsContext& context);
    ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // Draws into a render texture, or into the default framebuffer for null; the viewport becomes
    // the whole target.
    void SetRenderTarget(RenderTexture* target);
    RenderTexture* RenderTarget() const { return m_Target; }
    int TargetWidth() const;
    int TargetHeight() const;
    // The size of the default framebuffer.
    int ScreenWidth() const;
    int ScreenHeight() const;

    // The area of the target drawn into, in pixels from the lower left.
    void SetViewport(int x, int y, int width, int height);
    int ViewportX() const { return m_ViewportX; }
    int ViewportY() const { return m_ViewportY; }
    int ViewportWidth() const { return m_ViewportWidth; }
    int ViewportHeight() const { return m_ViewportHeight; }

    // Clears the viewport's colour and/or depth (depth to the far plane).
    void Clear(bool color, bool depth, Color clearColor = Color());
    // Clears only the given block of the target, which must lie in the viewport.
    void ClearArea(bool color, bool depth, Color clearColor, PixelRect area);
    // Issues a draw taken from a material earlier (MeshDraw); depth and scissor state as set now.
    void Issue(const MeshDraw& draw);
    // Limits what is drawn and cleared to an area of the target (null: nothing limited). The device
    // keeps the state itself: a query of GL state waits for the GPU, and in a browser for a round
    // trip to its GPU process, which took nine tenths of the page's frame.
    void SetScissor(const PixelRect* area);

    void DrawMesh(const Mesh& mesh, const Material& material, const Matrix4& model,
                  const Matrix4& viewProjection);
    // What DrawMesh would hand GL for that draw, without drawing it.
    MeshDraw Resolved(const Mesh& mesh, const Material& material, const Matrix4& model,
                      const Matrix4& viewProjection) const {
        return Resolve(mesh, material, model, viewProjection, nullptr, false);
    }
    // Copies source into dest (null: the default framebuffer) through a material, "Hidden/Blit" by
    // default, with source bound as its "_MainTex" and the material's "_MainTex_ST" applied. The render
    // target and viewport are restored afterwards. Depth is neither tested nor written.
    void Blit(const Texture& source, RenderTexture* dest, const Material* material = nullptr);
    // Draws a quad covering min … max of the current viewport, where (0, 0) is its lower left and
    // (1, 1) its upper right, through a material; the quad's texture coordinates run 0 … 1 across it.
    // An overlay: depth is neither tested nor written.
    void DrawQuad01(const Material& material, Vector2 min = {0, 0}, Vector2 max = {1, 1});
    // The same with a texture tinted by a colour, alpha blended.
    void DrawTexture01(const Texture& texture, Vector2 min, Vector2 max, Color color = Color::White());

    // Reads a block of the current target into a new texture, bottom row first; pixels outside the
    // target read as transparent black.
    std::shared_ptr<Texture2D> ReadPixels(int x, int y, int width, int height);

    // Draw calls issued since the device was made.
    int DrawCallCount() const { return m_DrawCalls; }

    // Called when a render texture goes away, so that a dangling target is never bound.
    void Forget(const RenderTexture* texture);

private:
    void Draw(const Mesh& mesh, const Material& material, const Matrix4& model, const Matrix4& viewProjection,
              const Texture* mainTexture, bool overlay);
    MeshDraw Resolve(const Mesh& mesh, const Material& material, const Matrix4& model,
                     const Matrix4& viewProjection, const Texture* mainTexture, bool overlay) const;
    // Whether this draw lands on the screen while a frame of it is being recorded (then it is only
    // recorded); drawing on the screen otherwise tells the recorder that the screen changed.
    bool RecordsScreenDraw(bool recordable);
    static void ApplyDrawState(BlendMode blend, bool depthTest, bool depthWrite);
    unsigned BindTextureUnit(const Texture* texture, int unit) const;

    GraphicsContext& m_Context;
    RenderTexture* m_Target = nullptr;
    int m_ViewportX = 0;
    int m_ViewportY = 0;
    int m_ViewportWidth = 0;
    int m_ViewportHeight = 0;
    bool m_Scissored = false;
    PixelRect m_Scissor{};
    int m_DrawCalls = 0;
    std::unique_ptr<Texture2D> m_WhiteTexture;
    std::unique_ptr<Mesh> m_Quad01;
    std::unique_ptr<Material> m_BlitMaterial;
    std::unique_ptr<Material> m_TextureMaterial;
};

} // namespace engine
