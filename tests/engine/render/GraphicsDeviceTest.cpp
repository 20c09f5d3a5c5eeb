/*
 * Draws quads through the graphics device and reads pixels back, so meshes, materials, textures,
 * shaders and render textures are judged by what reaches the target. The usual path is to clear,
 * set up a material, draw a quad placed by QuadAt under kView and compare a pixel within a
 * tolerance. The device keeps its viewport and render target between calls, so the order of steps
 * inside a test matters. The pixel coordinates count from the bottom left and rely on a target of
 * 64 x 64.
 */
#include "GraphicsTest.h"

#include "engine/LogCapture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"

using engine::BlendMode;
using engine::Color;
using engine::Material;
using engine::Matrix4;
using engine::Mesh;
using engine::RenderTexture;
using engine::Texture2D;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine_test::GraphicsTest;

namespace {

// World units −1 … 1 fill the target; the view looks along −z, depth −1 … 1.
const Matrix4 kView = Matrix4::Ortho(-1, 1, -1, 1, -1, 1);

// A quad covering x0 … x1, y0 … y1 in the view above (the unit quad is centred at the origin).
Matrix4 QuadAt(float x0, float y0, float x1, float y1, float z = 0) {
    // The unit quad is scaled to the rectangle's size and moved to its middle. QuadAt(-1, -1, 0,
    // 0) gives the centre (-0.5, -0.5) and the scale 1 x 1, which covers pixels 0 to 31 in both
    // directions.
    return Matrix4::TRS({(x0 + x1) / 2, (y0 + y1) / 2, z}, {x1 - x0, y1 - y0, 1});
}

} // namespace

TEST_F(GraphicsTest, ClearFillsTheViewportOnly) {
    device->Clear(true, true, Color(1, 0.5f, 0, 1));
    EXPECT_TRUE(Near(PixelAt(0, 0), Color(1, 0.5f, 0, 1)));
    EXPECT_TRUE(Near(PixelAt(63, 63), Color(1, 0.5f, 0, 1)));
    // The viewport is now the left half, so column 10 must change and column 50 must keep the
    // first colour. OpenGL's own clear ignores the viewport and heeds only the scissor box, so the
    // device has to confine it.
    device->SetViewport(0, 0, 32, 64);
    device->Clear(true, false, Color(0, 0, 1, 0));
    EXPECT_TRUE(Near(PixelAt(10, 10), Color(0, 0, 1, 0)));
    EXPECT_TRUE(Near(PixelAt(50, 10), Color(1, 0.5f, 0, 1)));
}

TEST_F(GraphicsTest, ColouredQuadLandsWhereItsMatricesPutIt) {
    device->Clear(true, true, Color::Black());
    Material red("Unlit/Color", "Red");
    red.SetColor(Color(1, 0, 0));
    auto quad = Mesh::CreateQuad();
    // The lower-left quarter of the target.
    device->DrawMesh(*quad, red, QuadAt(-1, -1, 0, 0), kView);
    EXPECT_TRUE(Near(PixelAt(5, 5), Color(1, 0, 0)));
    // The quad's edges fall at pixel 32, so 30 is just inside and 34 just outside, to the right
    // and above.
    EXPECT_TRUE(Near(PixelAt(30, 30), Color(1, 0, 0)));
    EXPECT_TRUE(Near(PixelAt(34, 5), Color::Black()));
    EXPECT_TRUE(Near(PixelAt(5, 34), Color::Black()));
}

TEST_F(GraphicsTest, TexturedQuadKeepsTheBottomLeftTexelBottomLeft) {
    device->Clear(true, true, Color::Black());
    Material material("Unlit/Texture");
    material.SetMainTexture(engine_test::FourColourTexture());
    device->DrawMesh(*Mesh::CreateQuad(), material, QuadAt(-1, -1, 1, 1), kView);
    // The four corners tell a mirrored or flipped picture from a right one: red, green, blue and
    // yellow each have a single place.
    EXPECT_TRUE(Near(PixelAt(2, 2), Color(1, 0, 0)));
    EXPECT_TRUE(Near(PixelAt(61, 2), Color(0, 1, 0)));
    EXPECT_TRUE(Near(PixelAt(2, 61), Color(0, 0, 1)));
    EXPECT_TRUE(Near(PixelAt(61, 61), Color(1, 1, 0)));
}

TEST_F(GraphicsTest, TextureChangesAfterTheFirstDrawAreUploaded) {
    auto texture = engine_test::FourColourTexture();
    Material material("Unlit/Texture");
    material.SetMainTexture(texture);
    device->DrawMesh(*Mesh::CreateQuad(), material, QuadAt(-1, -1, 1, 1), kView);
    // The texture is already on the GPU, so this change shows only if the next draw sends the
    // pixels again.
    texture->SetPixel(0, 0, Color(1, 1, 1));
    device->DrawMesh(*Mesh::CreateQuad(), material, QuadAt(-1, -1, 1, 1), kView);
    EXPECT_TRUE(Near(PixelAt(2, 2), Color(1, 1, 1)));
    // A load that changes the size reallocates the GPU copy.
    Texture2D big(4, 4);
    // Only one texel turns black; the others keep the white a new texture starts with. Each of the
    // four columns covers 16 pixels, so pixel 2 is black and pixel 20 is white. Had the size
    // stayed 2 x 2, the black would reach to pixel 31.
    big.SetPixel(0, 0, Color(0, 0, 0));
    texture->SetPixels(4, 4, big.Pixels());
    device->DrawMesh(*Mesh::CreateQuad(), material, QuadAt(-1, -1, 1, 1), kView);
    EXPECT_TRUE(Near(PixelAt(2, 2), Color(0, 0, 0)));
    EXPECT_TRUE(Near(PixelAt(20, 2), Color(1, 1, 1)));
}

struct BlendCase {
    BlendMode mode;
    Color source;
    Color expected; // over opaque blue (0, 0, 1, 1)
};

class BlendTest : public GraphicsTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, CombinesWithTheTarget) {
    device->Clear(true, true, Color(0, 0, 1, 1));
    Material material("Unlit/Color");
    // Blend belongs to the material, so the mode travels with the draw and needs no call on the
    // device.
    material.Blend = GetParam().mode;
    material.SetColor(GetParam().source);
    device->DrawMesh(*Mesh::CreateQuad(), material, QuadAt(-1, -1, 1, 1), kView);
    // Half of 255 is no whole number, so an 8-bit target rounds the blended values; the tolerance
    // allows two and a half steps.
    EXPECT_TRUE(Near(PixelAt(32, 32), GetParam().expected, 2.5f / 255))
        << ::testing::PrintToString(PixelAt(32, 32));
}

// Opaque writes the source as it is, alpha included. AlphaBlend gives red 1 x 0.5, blue 1 x (1 -
// 0.5) and alpha 0.5 + 1 x (1 - 0.5) = 1. Premultiplied reaches the same result because its red
// has been multiplied already. Additive adds red 1 x 0.5 and leaves the blue at 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendTest,
    ::testing::Values(BlendCase{BlendMode::Opaque, Color(1, 0, 0, 0.5f), Color(1, 0, 0, 0.5f)},
                      BlendCase{BlendMode::AlphaBlend, Color(1, 0, 0, 0.5f), Color(0.5f, 0, 0.5f, 1)},
                      BlendCase{BlendMode::Premultiplied, Color(0.5f, 0, 0, 0.5f), Color(0.5f, 0, 0.5f, 1)},
                      BlendCase{BlendMode::Additive, Color(1, 0, 0, 0.5f), Color(0.5f, 0, 1, 1)}));

TEST_F(GraphicsTest, AlphaBlendingAccumulatesCoverageOnATransparentTarget) {
    // The bevel pass pastes fragments over a transparent background and samples the result later.
    device->Clear(true, true, Color(0.5f, 0.5f, 0.5f, 0));
    Material material("Unlit/Color");
    material.Blend = BlendMode::AlphaBlend;
    material.SetColor(Color(1, 0, 0, 1));
    // Only the left half is covered. There alpha must rise from 0 to 1, while the right half keeps
    // its grey with alpha 0; otherwise a later sampling could not tell fragment from background.
    device->DrawMesh(*Mesh::CreateQuad(), material, QuadAt(-1, -1, 0, 1), kView);
    EXPECT_TRUE(Near(PixelAt(10, 10), Color(1, 0, 0, 1)));
    EXPECT_TRUE(Near(PixelAt(50, 10), Color(0.5f, 0.5f, 0.5f, 0), 2.0f / 255));
}

TEST_F(GraphicsTest, NearerQuadWinsWhateverTheOrder) {
    device->Clear(true, true, Color::Black());
    Material red("Unlit/Color"), green("Unlit/Color");
    red.SetColor(Color(1, 0, 0));
    green.SetColor(Color(0, 1, 0));
    auto quad = Mesh::CreateQuad();
    // With this view a larger z is nearer (the view looks along −z).
    device->DrawMesh(*quad, red, QuadAt(-1, -1, 1, 1, 0.5f), kView);
    // Green is drawn last but lies farther away, so the depth test rejects it.
    device->DrawMesh(*quad, green, QuadAt(-1, -1, 1, 1, -0.5f), kView);
    EXPECT_TRUE(Near(PixelAt(32, 32), Color(1, 0, 0)));
    // Without the depth test the order of drawing decides, and the same farther quad now covers
    // the red one.
    green.DepthTest = false;
    device->DrawMesh(*quad, green, QuadAt(-1, -1, 1, 1, -0.5f), kView);
    EXPECT_TRUE(Near(PixelAt(32, 32), Color(0, 1, 0)));
}

TEST_F(GraphicsTest, RenderTextureHoldsWhatWasDrawnIntoIt) {
    device->Clear(true, true, Color::Black());
    auto target = RenderTexture::Create(16, 8);
    device->SetRenderTarget(target.get());
    // Setting a target also sets the viewport to its full size, so the clear and the draw below
    // need no SetViewport.
    EXPECT_EQ(device->ViewportWidth(), 16);
    device->Clear(true, true, Color(0, 1, 0, 1));
    Material red("Unlit/Color");
    red.SetColor(Color(1, 0, 0));
    device->DrawMesh(*Mesh::CreateQuad(), red, QuadAt(0, -1, 1, 1), kView); // the right half
    auto pixels = device->ReadPixels(0, 0, 16, 8);
    // The red half starts at column 8 of 16, so column 2 shows the clear colour and column 13 the
    // quad.
    EXPECT_TRUE(Near(pixels->GetPixel(2, 4), Color(0, 1, 0)));
    EXPECT_TRUE(Near(pixels->GetPixel(13, 4), Color(1, 0, 0)));
    // The texture must stop being the target before it is sampled below: in OpenGL, reading a
    // texture while drawing into it is undefined.
    device->SetRenderTarget(nullptr);
    EXPECT_TRUE(Near(PixelAt(40, 40), Color::Black())); // the screen was not touched
    // Sampled as a texture, it shows the same picture.
    Material show("Unlit/Texture");
    show.SetMainTexture(target);
    device->DrawMesh(*Mesh::CreateQuad(), show, QuadAt(-1, -1, 1, 1), kView);
    EXPECT_TRUE(Near(PixelAt(8, 32), Color(0, 1, 0)));
    EXPECT_TRUE(Near(PixelAt(56, 32), Color(1, 0, 0)));
}

TEST_F(GraphicsTest, ReadPixelsOutsideTheTargetReadsTransparentBlack) {
    device->Clear(true, true, Color(1, 1, 1, 1));
    // The block covers pixels 60 to 67 of a target that ends at 63. Its pixel 1 is the target's 61
    // and holds white; its pixel 6 would be 66. OpenGL leaves such values undefined, so the device
    // has to supply the zeros, and the result keeps the full size asked for.
    auto pixels = device->ReadPixels(60, 60, 8, 8);
    ASSERT_EQ(pixels->Width(), 8);
    EXPECT_EQ(pixels->GetPixel(1, 1), Color(1, 1, 1, 1));
    EXPECT_EQ(pixels->GetPixel(6, 1), Color());
    EXPECT_EQ(pixels->GetPixel(1, 6), Color());
}

TEST_F(GraphicsTest, DestroyingTheActiveRenderTargetFallsBackToTheScreen) {
    auto target = RenderTexture::Create(8, 8);
    device->SetRenderTarget(target.get());
    // The device was given a plain pointer and does not keep the texture alive, so the destruction
    // itself must make the device let go of it, or RenderTarget would dangle.
    target.reset();
    EXPECT_EQ(device->RenderTarget(), nullptr);
    EXPECT_EQ(device->TargetWidth(), kSize);
}

TEST_F(GraphicsTest, BlitAppliesTextureScaleAndOffset) {
    // Four columns: red, green, blue, white.
    auto source = std::make_shared<Texture2D>(4, 1);
    // Three columns are set; the fourth keeps the white of a new texture.
    source->SetPixel(0, 0, Color(1, 0, 0));
    source->SetPixel(1, 0, Color(0, 1, 0));
    source->SetPixel(2, 0, Color(0, 0, 1));
    // Point sampling keeps neighbouring columns from mixing, so the colours can be compared near
    // their edges.
    source->SetFilterMode(engine::FilterMode::Point);
    source->SetWrapMode(engine::TextureWrapMode::Clamp);
    auto dest = RenderTexture::Create(8, 2);
    Material paste("Hidden/Blit");
    // A coordinate u is read at u x 0.5 + 0.5, so 0 … 1 across the destination becomes 0.5 … 1 in
    // the source.
    paste.SetMainTextureScale({0.5f, 1});
    paste.SetMainTextureOffset({0.5f, 0});
    device->Blit(*source, dest.get(), &paste);
    EXPECT_EQ(device->RenderTarget(), nullptr); // restored
    device->SetRenderTarget(dest.get());
    auto pixels = device->ReadPixels(0, 0, 8, 2);
    // The right half of the source (blue, white) now spans the whole destination.
    EXPECT_TRUE(Near(pixels->GetPixel(1, 0), Color(0, 0, 1)));
    EXPECT_TRUE(Near(pixels->GetPixel(6, 1), Color(1, 1, 1)));
    // Without a material the whole source is copied, two destination pixels for each column: pixel
    // 0 is red and pixel 7 white. The destination was the target before this call and is so again
    // after it, which lets ReadPixels follow directly.
    device->Blit(*source, dest.get());
    pixels = device->ReadPixels(0, 0, 8, 2);
    EXPECT_TRUE(Near(pixels->GetPixel(0, 0), Color(1, 0, 0)));
    EXPECT_TRUE(Near(pixels->GetPixel(7, 0), Color(1, 1, 1)));
}

TEST_F(GraphicsTest, DrawTexture01CoversItsRectOfTheViewport) {
    device->Clear(true, true, Color::Black());
    // The two points are opposite corners in fractions of the viewport, not a corner and a size.
    // The picture covers pixels 32 to 63, so 34 lies in its red corner and 62 in its yellow one.
    device->DrawTexture01(*engine_test::FourColourTexture(), {0.5f, 0.5f}, {1, 1}, Color(1, 1, 1, 1));
    EXPECT_TRUE(Near(PixelAt(10, 10), Color::Black()));
    EXPECT_TRUE(Near(PixelAt(34, 34), Color(1, 0, 0)));
    EXPECT_TRUE(Near(PixelAt(62, 62), Color(1, 1, 0)));
}

TEST_F(GraphicsTest, TemporaryRenderTexturesAreReusedBySize) {
    // The pool is shared by the whole process, so it is emptied first to make the counts below
    // start from zero.
    RenderTexture::ClearTemporaryPool();
    auto a = RenderTexture::GetTemporary(32, 16);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(a); // a second release is ignored
    EXPECT_EQ(RenderTexture::FreeTemporaryCount(), 1);
    auto b = RenderTexture::GetTemporary(32, 16);
    EXPECT_EQ(a, b);
    auto c = RenderTexture::GetTemporary(32, 16); // b is taken
    EXPECT_NE(c, b);
    // Width and height are not interchangeable: 16 x 32 is a different size from 32 x 16.
    auto d = RenderTexture::GetTemporary(16, 32);
    // A texture made by Create never came from the pool, so releasing it must not add it there.
    RenderTexture::ReleaseTemporary(RenderTexture::Create(32, 16)); // not pooled
    EXPECT_EQ(RenderTexture::FreeTemporaryCount(), 0);
    RenderTexture::ReleaseTemporary(b);
    RenderTexture::ReleaseTemporary(c);
    RenderTexture::ReleaseTemporary(d);
    // The first texture and b are the same one, so b, c and d make three.
    EXPECT_EQ(RenderTexture::FreeTemporaryCount(), 3);
    RenderTexture::ClearTemporaryPool();
}

namespace {

// Passes one of the mesh's extra channels on as a colour, so a pixel shows what the vertices
// carried. ChannelShaderSource swaps the _Channel uniform for a constant before the shader is
// used.
const char* kChannelVertex = R"(
in vec3 a_Position;
in vec4 a_UV1;
in vec4 a_UV2;
in vec4 a_UV3;
uniform mat4 u_ModelViewProjection;
uniform int _Channel;
out vec4 v_Value;
void main() {
    v_Value = _Channel == 1 ? a_UV1 : _Channel == 2 ? a_UV2 : a_UV3;
    gl_Position = u_ModelViewProjection * vec4(a_Position, 1.0);
}
)";

const char* kChannelFragment = R"(
in vec4 v_Value;
out vec4 o_Color;
void main() { o_Color = v_Value; }
)";

// The vertex shader that passes on one channel.
std::string ChannelShaderSource(int channel) {
    std::string source = kChannelVertex;
    const std::string slot = "uniform int _Channel;";
    // For channel 2 the line becomes "const int _Channel = 2;". The text searched for must match
    // the declaration in kChannelVertex to the letter: if it is not found, replace throws
    // std::out_of_range.
    source.replace(source.find(slot), slot.size(), "const int _Channel = " + std::to_string(channel) + ";");
    return source;
}

} // namespace

TEST_F(GraphicsTest, MeshChannelsReachTheShader) {
    for (int channel = 1; channel <= 3; ++channel) {
        auto shader = engine::ShaderLibrary::Register("Test/Channel" + std::to_string(channel),
                                                      ChannelShaderSource(channel), kChannelFragment);
        Material material(shader);
        Mesh mesh = *Mesh::CreateQuad();
        // The first component is 0.25, 0.5 or 0.75 by channel, and the mesh's other channels stay
        // empty, so a mix-up would show in the pixel.
        const Vector4 value(0.25f * channel, 0.5f, 0.75f, 1);
        // A channel needs one value for each of the quad's four vertices; the device refuses to
        // draw a mesh whose counts differ.
        mesh.SetChannel(channel, std::vector<Vector4>(4, value));
        device->Clear(true, true, Color::Black());
        device->DrawMesh(mesh, material, QuadAt(-1, -1, 1, 1), kView);
        EXPECT_TRUE(Near(PixelAt(32, 32), Color(value.x, value.y, value.z, value.w)))
            << "channel " << channel;
    }
}

TEST_F(GraphicsTest, MeshUploadsOnlyAfterChanges) {
    auto shader =
        engine::ShaderLibrary::Register("Test/Channel1Only", ChannelShaderSource(1), kChannelFragment);
    Material material(shader);
    Mesh mesh = *Mesh::CreateQuad();
    device->DrawMesh(mesh, material, QuadAt(-1, -1, 1, 1), kView);
    device->DrawMesh(mesh, material, QuadAt(-1, -1, 1, 1), kView);
    // The second draw finds the mesh unchanged and uses the copy already on the GPU.
    EXPECT_EQ(mesh.UploadCount(), 1);
    EXPECT_TRUE(Near(PixelAt(32, 32), Color(0, 0, 0, 0))); // an empty channel reads as zero
    mesh.SetChannelValue(1, 2, Vector4(1, 1, 1, 1));
    // Two changes before a draw cost one upload, and the later value wins. The count therefore
    // goes from 1 to 2, not to 3.
    mesh.SetChannelValue(1, 2, Vector4(0, 1, 0, 1));
    device->DrawMesh(mesh, material, QuadAt(-1, -1, 1, 1), kView);
    EXPECT_EQ(mesh.UploadCount(), 2);
    // The centre of pixel 63 lies half a pixel inside the corner, so a little of the other
    // vertices' values is mixed in; hence the wider tolerance.
    EXPECT_TRUE(Near(PixelAt(63, 63), Color(0, 1, 0, 1), 0.05f)); // vertex 2 is the upper-right corner
}

TEST_F(GraphicsTest, InvalidMeshIsReportedOnceAndNotDrawn) {
    // The capture must be in place before the first draw, since that is the draw which reports the
    // error.
    engine::LogCapture log;
    Material red("Unlit/Color");
    red.SetColor(Color(1, 0, 0));
    Mesh mesh = *Mesh::CreateQuad();
    mesh.Name = "Broken";
    // Three values for four vertices make the mesh invalid; the message below must give both
    // counts and the mesh's name.
    mesh.SetChannel(2, std::vector<Vector4>(3));
    device->Clear(true, true, Color::Black());
    device->DrawMesh(mesh, red, QuadAt(-1, -1, 1, 1), kView);
    device->DrawMesh(mesh, red, QuadAt(-1, -1, 1, 1), kView);
    // The target still shows the clear colour, so neither draw got through, and the second one
    // added no further message.
    EXPECT_TRUE(Near(PixelAt(32, 32), Color::Black()));
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_NE(log.Lines().front().Text.find(
                  "Mesh \"Broken\" cannot be drawn: channel 2 has 3 values for 4 vertices"),
              std::string::npos);
}

namespace {

// Packs every parameter into one output colour: the float in red, the pair in green and blue, the
// texture's red in alpha. A single pixel then checks them all.
const char* kParameterFragment = R"(
uniform float _Amount;
uniform vec2 _Pair;
uniform sampler2D _Extra;
out vec4 o_Color;
void main() { o_Color = vec4(_Amount, _Pair.x, _Pair.y, texture(_Extra, vec2(0.5)).r); }
)";

const char* kPlainVertex = R"(
in vec3 a_Position;
uniform mat4 u_ModelViewProjection;
void main() { gl_Position = u_ModelViewProjection * vec4(a_Position, 1.0); }
)";

} // namespace

TEST_F(GraphicsTest, NamedParametersReachTheirUniforms) {
    auto shader = engine::ShaderLibrary::Register("Test/Parameters", kPlainVertex, kParameterFragment);
    Material material(shader);
    material.SetFloat("_Amount", 0.25f);
    // The uniform is a vec2, so only the first two components are used; the nines must not appear
    // anywhere.
    material.SetVector("_Pair", {0.5f, 0.75f, 9, 9});
    auto extra = std::make_shared<Texture2D>(1, 1);
    extra->SetPixel(0, 0, Color(0.6f, 0, 0));
    material.SetTexture("_Extra", extra);
    device->Clear(true, true, Color::Black());
    device->DrawMesh(*Mesh::CreateQuad(), material, QuadAt(-1, -1, 1, 1), kView);
    EXPECT_TRUE(Near(PixelAt(32, 32), Color(0.25f, 0.5f, 0.75f, 0.6f)));
    // A copy is independent; an unset texture samples white.
    Material copy(material);
    // Setting null takes the texture away, and white is sampled in its place: alpha goes from 0.6
    // to 1.
    copy.SetTexture("_Extra", nullptr);
    copy.SetFloat("_Amount", 1);
    device->DrawMesh(*Mesh::CreateQuad(), copy, QuadAt(-1, -1, 1, 1), kView);
    EXPECT_TRUE(Near(PixelAt(32, 32), Color(1, 0.5f, 0.75f, 1)));
    // The copy's _Amount was changed to 1, and the original must still hold 0.25.
    EXPECT_EQ(material.GetFloat("_Amount"), 0.25f);
}

TEST_F(GraphicsTest, ShaderErrorsNameTheShaderAndCarryTheLog) {
    engine::Shader broken("Test/Broken", kPlainVertex,
                          "out vec4 o_Color;\nvoid main() { o_Color = nonsense; }\n");
    try {
        // Compile reports a failure by throwing, with the driver's log in the message.
        broken.Compile();
        FAIL() << "compiled";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        // The message must tell which shader and which of its stages failed, as the driver's log
        // knows neither name.
        EXPECT_NE(text.find("Shader \"Test/Broken\": fragment stage does not compile"), std::string::npos)
            << text;
        EXPECT_NE(text.find("nonsense"), std::string::npos) << text;
        // Line numbers count from the user's source, not the prelude in front of it.
        EXPECT_TRUE(text.find(":2(") != std::string::npos || text.find(":2:") != std::string::npos) << text;
    }
    engine::LogCapture log;
    // Program does not throw: it logs the failure and returns 0. The second call returns 0 again
    // without logging anew, so a broken shader does not fill the log frame after frame.
    EXPECT_EQ(broken.Program(), 0u);
    EXPECT_EQ(broken.Program(), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// A texture that is not readable lets its pixels go at its first upload and still draws, also
// when drawn again; new pixels bring it back to life.
TEST_F(GraphicsTest, TextureThatIsNotReadableDrawsWithoutItsPixels) {
    auto texture = engine_test::FourColourTexture();
    texture->SetReadable(false);
    EXPECT_EQ(texture->Pixels().size(), 16u) << "the pixels stay until they are on the GPU";
    // The first pass uploads the pixels and drops them; the second can only draw from the GPU
    // copy.
    for (int pass = 0; pass < 2; ++pass) {
        device->DrawTexture01(*texture, {0, 0}, {1, 1});
        EXPECT_TRUE(Near(PixelAt(0, 0), Color(1, 0, 0))) << "pass " << pass;
        EXPECT_TRUE(Near(PixelAt(kSize - 1, kSize - 1), Color(1, 1, 0))) << "pass " << pass;
    }
    EXPECT_TRUE(texture->Pixels().empty());
    // The size outlives the pixels, while GetPixel has nothing to read and answers transparent
    // black.
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->GetPixel(0, 0), Color(0, 0, 0, 0));
    texture->SetPixel(0, 0, Color(0, 0, 1));
    EXPECT_TRUE(texture->Pixels().empty()) << "SetPixel has nothing to change";
    // A full set of pixels, here one green texel of four bytes, replaces the GPU copy even though
    // the old pixels are gone, and may change the size.
    texture->SetPixels(1, 1, {0, 255, 0, 255});
    device->DrawTexture01(*texture, {0, 0}, {1, 1});
    EXPECT_TRUE(Near(PixelAt(kSize / 2, kSize / 2), Color(0, 1, 0)));
}
