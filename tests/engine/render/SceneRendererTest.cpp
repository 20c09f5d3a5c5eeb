/*
 * Builds small scenes of cameras and flat quads, runs whole engine frames on a 64 x 64 screen and
 * reads single pixels back to check what was drawn, where and in which order. The fixture resets
 * the engine around each test, and its helpers make the cameras and quads. Small behaviours placed
 * on the camera objects listen to the render callbacks: some write to a shared call log together
 * with the draw calls made so far, others change layers, switch cameras off or process the
 * finished image. Expected colours and pixel positions follow from the orthographic size and the
 * target's size, so changing either means working them out again.
 */
#include "GraphicsTest.h"
#include "support/EngineReset.h"

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Ref.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderLibrary.h"

#include <functional>
#include <string>
#include <vector>

using engine::BlendMode;
using engine::Camera;
using engine::Color;
using engine::Material;
using engine::MeshRenderer;
using engine::RenderTexture;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Bit n of a culling mask stands for layer n, so 1u << 9 sees layer 9 alone and this value sees
// all 32.
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
const Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1), kGrey(0.5f, 0.5f, 0.5f);

// Shared by all recorders and by the frame hook of one test, so the order of the entries is the
// order of the calls. It outlives a test, which is why SetUp empties it.
std::vector<std::string> g_Calls;

// Logs the camera callbacks it hears, with the draw calls made so far; optionally passes the image on.
class Recorder : public engine::Behaviour<Recorder> {
public:
    explicit Recorder(std::string tag = "", bool rendersImage = false)
        : Tag(std::move(tag)), RendersImage(rendersImage) {}
    std::string Tag;
    // Handed out by HasRenderImage. A recorder that says false here is expected to get no
    // OnRenderImage call at all.
    bool RendersImage;

protected:
    void LateUpdate() override { g_Calls.push_back(Tag + ".LateUpdate"); }
    void OnPreCull() override { Log("OnPreCull"); }
    void OnPostRender() override { Log("OnPostRender"); }
    bool HasRenderImage() const override { return RendersImage; }
    void OnRenderImage(RenderTexture& source, RenderTexture* destination) override {
        Log("OnRenderImage");
        // The entry is logged before this blit, so its draw count does not include the blit
        // itself.
        engine_test::SharedGraphicsContext().Device().Blit(source, destination);
    }

private:
    void Log(const std::string& what) {
        // The device is shared by the tests and its counter runs on, so only the difference from
        // the stored start means anything.
        const int draws = engine_test::SharedGraphicsContext().Device().DrawCallCount() - s_DrawsAtStart;
        g_Calls.push_back(Tag + "." + what + " draws=" + std::to_string(draws));
    }

public:
    // One start value for all recorders. Whoever clears g_Calls in the middle of a test must set
    // this again too, or the logged counts include the earlier draws.
    static inline int s_DrawsAtStart = 0;
};

// Pastes the image through a material, or (without one) does nothing at all.
class ImageEffect : public engine::Behaviour<ImageEffect> {
public:
    // May stay null: the effect then still claims to render an image but leaves its destination
    // unwritten, which the chain test uses.
    std::shared_ptr<Material> Effect;

protected:
    bool HasRenderImage() const override { return true; }
    void OnRenderImage(RenderTexture& source, RenderTexture* destination) override {
        if (Effect)
            engine_test::SharedGraphicsContext().Device().Blit(source, destination, Effect.get());
    }
};

// Stages an object like the bevel pass: onto the camera's layer before culling, back afterwards.
class Stager : public engine::Behaviour<Stager> {
public:
    // Must be set before the camera first renders, since both callbacks use it without a check.
    engine::Ref<SceneObject> Staged;

protected:
    void OnPreCull() override {
        Staged->SetLayer(10);
        // Set this late, the size must still count for the render that is about to start; the test
        // works out its pixels from 2, not from the 1 that MakeCamera gave.
        GetComponent<Camera>()->OrthographicSize = 2;
    }
    // Without this step the object would stay on layer 10, out of sight of a camera that looks at
    // layer 9 only.
    void OnPostRender() override { Staged->SetLayer(9); }
};

// Switches another camera off before its own camera culls.
class Switcher : public engine::Behaviour<Switcher> {
public:
    engine::Ref<Camera> Target;

protected:
    // Runs while the frame's cameras are already being worked through, so the target may still be
    // waiting for its turn.
    void OnPreCull() override { Target->SetEnabled(false); }
};

// The shader is registered on the first call only and shared from then on, while each call returns
// a material of its own. The result is one minus each colour channel with alpha 1, so red (1, 0,
// 0) becomes cyan (0, 1, 1) and black becomes white.
std::shared_ptr<Material> InvertMaterial() {
    static auto shader =
        engine::ShaderLibrary::Register("Test/Invert", engine::ShaderLibrary::StandardVertexSource(),
                                        R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV);
    o_Color = vec4(1.0 - c.rgb, 1.0);
})");
    return std::make_shared<Material>(shader, "Invert");
}

// Cameras at z = −10 that see world x and y from −1 to 1 on the 64 x 64 screen.
class SceneRendererTest : public engine_test::GraphicsTest {
protected:
    // The hook is added after the reset and before any frame runs. The draw count is stored last,
    // so that draws made before this point do not show up in a recorder's entries.
    void SetUp() override {
        GraphicsTest::SetUp();
        ResetEngine();
        engine::Screen::SetSize(kSize, kSize);
        engine::SceneRenderer::AddRenderHook();
        g_Calls.clear();
        Recorder::s_DrawsAtStart = device->DrawCallCount();
    }
    void TearDown() override {
        ResetEngine();
        // The effect tests compare the number of free temporaries with an exact figure, so none
        // may be left over from the test before.
        engine::RenderTexture::ClearTemporaryPool();
        engine::Screen::SetSize(540, 960);
    }
    static void ResetEngine() { ResetEngineState(); }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Application::Tick(0.016f);
    }

    // The orthographic size is half the height of the view. With size 1 on the 64-pixel screen a
    // world unit is 32 pixels, and world 0 lies at pixel 32. The camera looks along positive z, so
    // a larger z is farther away.
    static Camera* MakeCamera(const std::string& name, Color background, float depth = 0,
                              std::uint32_t mask = kAllLayers) {
        SceneObject* object = SceneObject::Create(name);
        object->GetTransform().SetPosition({0, 0, -10});
        auto* camera = object->AddComponent<Camera>();
        camera->OrthographicSize = 1;
        camera->BackgroundColor = background;
        camera->Depth = depth;
        camera->CullingMask = mask;
        return camera;
    }

    // A quad covering x0 … x1, y0 … y1 at depth z, drawn with Unlit/Color.
    static MeshRenderer* MakeQuad(const std::string& name, Color color, float x0, float y0, float x1,
                                  float y1, float z = 0, int layer = 0, engine::Transform* parent = nullptr) {
        // The quad mesh is one unit wide around its centre, so the midpoint as position and the
        // extent as scale put its edges on the given corners: x 0 … 1 gives centre 0.5 and scale
        // 1, pixels 32 … 64. The position is in world space but the scale is local, so under a
        // scaled parent the caller has to place the quad itself.
        SceneObject* object = SceneObject::Create(name, parent);
        object->SetLayer(layer);
        object->GetTransform().SetPosition({(x0 + x1) / 2, (y0 + y1) / 2, z});
        object->GetTransform().SetLocalScale({x1 - x0, y1 - y0, 1});
        object->AddComponent<engine::MeshFilter>()->SharedMesh = engine::Mesh::CreateQuad();
        auto* renderer = object->AddComponent<MeshRenderer>();
        auto material = std::make_shared<Material>("Unlit/Color", name);
        material->SetColor(color);
        // A translucent colour needs both settings: the blend mode to mix with what is below, and
        // the transparent queue to be drawn after the opaque quads.
        if (color.a < 1) {
            material->Blend = BlendMode::AlphaBlend;
            material->RenderQueue = Material::kTransparentQueue;
        }
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    engine::Color TexturePixel(RenderTexture& texture, int x, int y) {
        // PixelAt reads from the bound target, so the texture is bound for the read and the
        // earlier target put back; later PixelAt calls then read what they read before.
        engine::RenderTexture* previous = device->RenderTarget();
        device->SetRenderTarget(&texture);
        engine::Color color = PixelAt(x, y);
        device->SetRenderTarget(previous);
        return color;
    }
};

} // namespace

TEST_F(SceneRendererTest, QuadLandsAtItsWorldPositionAndLossyScale) {
    Camera* camera = MakeCamera("Camera", Color::Black());
    // World x lands at pixel (x + 0.5) * 32 here, so 0 goes to 16 and 1 to 48.
    camera->GetTransform().SetPosition({0.5f, 0, -10}); // the view spans x −0.5 … 1.5
    SceneObject* parent = SceneObject::Create("Parent");
    parent->GetTransform().SetPosition({0, -0.5f, 0});
    parent->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // The corners given here do not matter, as the local position and scale set below replace
    // them.
    MeshRenderer* quad = MakeQuad("Quad", kRed, 0, 0, 1, 1, 0, 0, &parent->GetTransform());
    // Local (1, 0) under the half scale is world (0.5, −0.5); lossy scale 1 x 1.
    quad->GetTransform().SetLocalPosition({1, 0, 0});
    quad->GetTransform().SetLocalScale({2, 2, 1});
    Frames(1);
    // World x 0 … 1, y −1 … 0 is pixels 16 … 48, 0 … 32.
    EXPECT_TRUE(Near(PixelAt(18, 2), kRed));
    // Each of the five samples lies two pixels from an edge of the quad, inside or outside, so a
    // small error in position or scale fails the test while rounding at the edge does not.
    EXPECT_TRUE(Near(PixelAt(46, 30), kRed));
    EXPECT_TRUE(Near(PixelAt(14, 10), Color::Black()));
    EXPECT_TRUE(Near(PixelAt(50, 10), Color::Black()));
    EXPECT_TRUE(Near(PixelAt(30, 34), Color::Black()));
}

// A is made first but has the greatest depth, so it must come last; C and D share depth 0 and keep
// the order in which they were made. The result is B, C, D, A.
TEST_F(SceneRendererTest, CamerasRenderByDepthAndEqualDepthsInEnablingOrder) {
    struct Setup {
        const char* Name;
        float Depth;
        Color Background;
    };
    const Setup cameras[] = {{"A", 2, kRed}, {"B", -1, kGreen}, {"C", 0, kBlue}, {"D", 0, kGrey}};
    for (const Setup& camera : cameras)
        MakeCamera(camera.Name, camera.Background, camera.Depth)
            ->GetSceneObject()
            .AddComponent<Recorder>(camera.Name);
    Frames(1);
    const std::vector<std::string> preCulls = {"B.OnPreCull draws=0", "C.OnPreCull draws=0",
                                               "D.OnPreCull draws=0", "A.OnPreCull draws=0"};
    std::vector<std::string> seen;
    // The log also holds the LateUpdate and OnPostRender entries, which say nothing more about the
    // order of the cameras. The counts stay at 0 because the scene has no objects and a clear is
    // not a draw call.
    for (const std::string& call : g_Calls)
        if (call.find("OnPreCull") != std::string::npos)
            seen.push_back(call);
    EXPECT_EQ(seen, preCulls);
    // Every camera clears the screen, so the last one's colour shows.
    EXPECT_TRUE(Near(PixelAt(32, 32), kRed));
}

TEST_F(SceneRendererTest, ACameraSwitchedOffByAnEarlierOneInTheSameFrameStaysDark) {
    // Made first on purpose of the check: only its greater depth puts it after the other camera.
    Camera* later = MakeCamera("Later", kRed, 1);
    later->GetSceneObject().AddComponent<Recorder>("Later");
    Camera* earlier = MakeCamera("Earlier", kGreen, 0);
    earlier->GetSceneObject().AddComponent<Switcher>()->Target = later;
    Frames(1);
    EXPECT_TRUE(Near(PixelAt(32, 32), kGreen));
    // LateUpdate runs before any camera renders, so it is still logged. No OnPreCull or
    // OnPostRender may follow, and the green on screen shows that the red clear did not happen
    // either.
    EXPECT_EQ(g_Calls, std::vector<std::string>{"Later.LateUpdate"});
}

TEST_F(SceneRendererTest, ALaterCameraSeesWhatAnEarlierOneRenderedThisFrame) {
    auto texture = RenderTexture::Create(8, 8);
    MakeCamera("Screen", Color::Black(), 5);
    // Mask 0 sees no layer, so this camera only clears its texture to green and does not draw the
    // quad that shows that same texture.
    Camera* first = MakeCamera("Into texture", kGreen, -5, 0);
    first->TargetTexture = texture;
    MeshRenderer* quad = MakeQuad("Shows the texture", Color::White(), -1, -1, 1, 1);
    auto material = std::make_shared<Material>("Unlit/Texture", "Textured");
    material->SetColor(Color::White());
    material->SetMainTexture(texture);
    quad->SetSharedMaterial(material);
    // One frame only: with a second one, a texture filled a frame too late would pass as well.
    Frames(1);
    EXPECT_TRUE(Near(PixelAt(32, 32), kGreen));
}

struct HiddenCase {
    const char* Name;
    // Gets the renderer of the green quad, already placed under its parent, and takes away one
    // condition for drawing it.
    std::function<void(MeshRenderer&)> Hide;
};

class SceneRendererHiddenTest : public SceneRendererTest, public ::testing::WithParamInterface<HiddenCase> {};

// Red fills the left half on layer 9, and green would fill the right half on layer 10, both of
// which the camera sees. Whatever the case does must turn the right half black, while the red half
// proves that the camera rendered at all.
TEST_P(SceneRendererHiddenTest, DrawsOnlyLiveRenderersWithAMeshOnSeenLayers) {
    MakeCamera("Camera", Color::Black(), 0, (1u << 9) | (1u << 10));
    MakeQuad("Shown", kRed, -1, -1, 0, 1, 0, 9);
    MeshRenderer* hidden = MakeQuad("Hidden", kGreen, 0, -1, 1, 1, 0, 10);
    SceneObject* parent = SceneObject::Create("Parent");
    // An unscaled parent at the origin leaves the quad where it was, so only the parent's active
    // state can make a difference.
    parent->GetTransform().SetPosition({0, 0, 0});
    hidden->GetTransform().SetParent(&parent->GetTransform());
    GetParam().Hide(*hidden);
    // Destruction takes effect at the end of the first frame.
    Frames(2);
    EXPECT_TRUE(Near(PixelAt(16, 32), kRed)) << ::testing::PrintToString(PixelAt(16, 32));
    EXPECT_TRUE(Near(PixelAt(48, 32), Color::Black())) << ::testing::PrintToString(PixelAt(48, 32));
}

// The names become part of the test names, so they may hold only letters, digits and underscores,
// and no two may be alike.
INSTANTIATE_TEST_SUITE_P(
    Reasons, SceneRendererHiddenTest,
    ::testing::Values(
        HiddenCase{"LayerNotInTheMask", [](MeshRenderer& r) { r.GetSceneObject().SetLayer(11); }},
        HiddenCase{"ObjectInactive", [](MeshRenderer& r) { r.GetSceneObject().SetActive(false); }},
        HiddenCase{"ParentInactive",
                   [](MeshRenderer& r) { r.GetTransform().Parent()->Owner().SetActive(false); }},
        HiddenCase{"RendererDisabled", [](MeshRenderer& r) { r.SetEnabled(false); }},
        HiddenCase{"FilterWithoutMesh",
                   [](MeshRenderer& r) { r.GetComponent<engine::MeshFilter>()->SharedMesh.reset(); }},
        HiddenCase{"NoFilter", [](MeshRenderer& r) { r.GetComponent<engine::MeshFilter>()->Destroy(); }},
        HiddenCase{"Destroyed", [](MeshRenderer& r) { r.GetSceneObject().Destroy(); }}),
    [](const ::testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.Name); });

TEST_F(SceneRendererTest, ARendererShownAgainDrawsAgain) {
    MakeCamera("Camera", Color::Black());
    MeshRenderer* quad = MakeQuad("Quad", kRed, -1, -1, 1, 1);
    // The first frame runs with the renderer already off, so the second must pick up a renderer
    // that has not been drawn before.
    quad->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(Near(PixelAt(32, 32), Color::Black()));
    quad->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(Near(PixelAt(32, 32), kRed));
}

struct SortCase {
    const char* Name;
    // Distances along the view: the camera stands at −10, so the quad with the larger z is farther
    // away and must be drawn first.
    float RedZ, BlueZ; // both half transparent; red is made first
    Color Expected;    // over black
};

class SceneRendererSortTest : public SceneRendererTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SceneRendererSortTest, TransparentQuadsGoFromFarToNear) {
    MakeCamera("Camera", Color::Black());
    // Each quad gives half its colour and keeps half of what is below. With red at 5 and blue at
    // 1, red over black is (0.5, 0, 0), then blue makes it (0.25, 0, 0.5). At equal depth red also
    // goes first, being made first.
    MakeQuad("Red", Color(1, 0, 0, 0.5f), -1, -1, 1, 1, GetParam().RedZ);
    MakeQuad("Blue", Color(0, 0, 1, 0.5f), -1, -1, 1, 1, GetParam().BlueZ);
    Frames(1);
    // Half of 255 is not a whole number and blending rounds at each step, hence the tolerance of
    // three steps.
    EXPECT_TRUE(Near(PixelAt(32, 32), GetParam().Expected, 3.0f / 255))
        << ::testing::PrintToString(PixelAt(32, 32));
}

// The quad drawn last keeps half its colour, the one below a quarter.
INSTANTIATE_TEST_SUITE_P(Cases, SceneRendererSortTest,
                         ::testing::Values(SortCase{"RedNearer", 1, 5, Color(0.5f, 0, 0.25f)},
                                           SortCase{"BlueNearer", 5, 1, Color(0.25f, 0, 0.5f)},
                                           SortCase{"TiesInCreationOrder", 2, 2, Color(0.25f, 0, 0.5f)}),
                         [](const ::testing::TestParamInfo<SortCase>& info) {
                             return std::string(info.param.Name);
                         });

// On the right, blue has to be there before the glass covers it: half red over blue is (0.5, 0,
// 0.5). The glass is made first, so drawing in creation order could not give this mix.
TEST_F(SceneRendererTest, OpaqueQuadsDrawBeforeTransparentOnesWhateverTheirOrder) {
    MakeCamera("Camera", Color::Black());
    MakeQuad("Glass", Color(1, 0, 0, 0.5f), -1, -1, 1, 1, 1);
    MakeQuad("Wall behind", kBlue, -1, -1, 1, 1, 5);
    MakeQuad("Wall in front", kGreen, -1, -1, 0, 1, 0);
    Frames(1);
    EXPECT_TRUE(Near(PixelAt(48, 32), Color(0.5f, 0, 0.5f), 3.0f / 255))
        << ::testing::PrintToString(PixelAt(48, 32));
    // The depth buffer keeps the nearer opaque quad in front of the glass.
    EXPECT_TRUE(Near(PixelAt(16, 32), kGreen)) << ::testing::PrintToString(PixelAt(16, 32));
}

TEST_F(SceneRendererTest, CameraWithATargetTextureDrawsIntoItAtItsAspect) {
    // Gives the screen a known colour, so that the last check can tell whether the camera touched
    // it.
    device->Clear(true, true, kBlue);
    auto texture = RenderTexture::Create(32, 16);
    Camera* camera = MakeCamera("Camera", kGrey);
    camera->TargetTexture = texture;
    MakeQuad("Quad", kRed, 0, 0, 1, 1);
    Frames(1);
    // Aspect 2: world x −2 … 2 across 32 pixels, y −1 … 1 across 16.
    EXPECT_TRUE(Near(TexturePixel(*texture, 17, 9), kRed));
    // A unit is 8 pixels here, so the quad covers x 16 … 24 and y 8 … 16. The samples lie just
    // inside and just outside these edges; an aspect of 1 would stretch the quad to x 32.
    EXPECT_TRUE(Near(TexturePixel(*texture, 23, 15), kRed));
    EXPECT_TRUE(Near(TexturePixel(*texture, 25, 9), kGrey));
    EXPECT_TRUE(Near(TexturePixel(*texture, 15, 9), kGrey));
    EXPECT_TRUE(Near(TexturePixel(*texture, 20, 7), kGrey));
    EXPECT_TRUE(Near(PixelAt(32, 32), kBlue)) << "the screen is left alone";
}

// Four recorders cover the ways to take part: A handles the image, B does not, Off is disabled and
// hears nothing, and Elsewhere is not on a camera object, so it gets LateUpdate but no render
// callback even though it offers to handle the image.
TEST_F(SceneRendererTest, CallbacksComeAroundTheDrawOnTheCameraObjectOnly) {
    Camera* camera = MakeCamera("Camera", Color::Black());
    camera->GetSceneObject().AddComponent<Recorder>("A", true);
    camera->GetSceneObject().AddComponent<Recorder>("B");
    camera->GetSceneObject().AddComponent<Recorder>("Off")->SetEnabled(false);
    SceneObject::Create("Elsewhere")->AddComponent<Recorder>("Elsewhere", true);
    MakeQuad("Quad", kRed, -1, -1, 1, 1);
    engine::Application::AddHook(engine::Application::Phase::AfterFrame,
                                 [] { g_Calls.push_back("AfterFrame"); });
    Frames(1);
    // The count goes from 0 to 1 between OnPreCull and OnPostRender, which places the single
    // quad's draw between them. Both recorders finish one callback before either gets the next.
    const std::vector<std::string> expected = {
        "A.LateUpdate",        "B.LateUpdate",           "Elsewhere.LateUpdate",   "A.OnPreCull draws=0",
        "B.OnPreCull draws=0", "A.OnPostRender draws=1", "B.OnPostRender draws=1", "A.OnRenderImage draws=1",
        "AfterFrame"};
    EXPECT_EQ(g_Calls, expected);
    // A passed the image on.
    EXPECT_TRUE(Near(PixelAt(32, 32), kRed));
}

struct EffectCase {
    const char* Name;
    int Inverts;       // image effects with the invert material, in a chain
    bool DoNothingToo; // one more effect at the end that never writes its destination
    Color Left;        // over the red quad
    Color Right;       // over the black background
};

class SceneRendererEffectTest : public SceneRendererTest, public ::testing::WithParamInterface<EffectCase> {};

// One invert turns red into (0, 1, 1) and black into white, and a second one turns both back. When
// the last effect writes nothing, the inverted image before it does not reach the screen and the
// black clear colour is left.
TEST_P(SceneRendererEffectTest, ImageEffectsChainIntoTheDestination) {
    Camera* camera = MakeCamera("Camera", Color::Black());
    for (int i = 0; i < GetParam().Inverts; ++i)
        camera->GetSceneObject().AddComponent<ImageEffect>()->Effect = InvertMaterial();
    if (GetParam().DoNothingToo)
        camera->GetSceneObject().AddComponent<ImageEffect>();
    MakeQuad("Quad", kRed, -1, -1, 0, 1);
    Frames(3);
    EXPECT_TRUE(Near(PixelAt(16, 32), GetParam().Left)) << ::testing::PrintToString(PixelAt(16, 32));
    EXPECT_TRUE(Near(PixelAt(48, 32), GetParam().Right)) << ::testing::PrintToString(PixelAt(48, 32));
    // Each effect of the chain writes into its own temporary, and all of them go back to the pool.
    const int effects = GetParam().Inverts + (GetParam().DoNothingToo ? 1 : 0);
    // The figure is exact: two inverts leave two free temporaries. It must be the same after two
    // more frames, or the pool would grow with every frame drawn.
    EXPECT_EQ(RenderTexture::FreeTemporaryCount(), effects);
    Frames(2);
    EXPECT_EQ(RenderTexture::FreeTemporaryCount(), effects);
}

INSTANTIATE_TEST_SUITE_P(Chains, SceneRendererEffectTest,
                         ::testing::Values(EffectCase{"OneInvert", 1, false, Color(0, 1, 1), Color(1, 1, 1)},
                                           EffectCase{"TwoInvertsCancel", 2, false, kRed, Color::Black()},
                                           EffectCase{"AnEffectThatWritesNothingLeavesTheClearColour", 1,
                                                      true, Color::Black(), Color::Black()}),
                         [](const ::testing::TestParamInfo<EffectCase>& info) {
                             return std::string(info.param.Name);
                         });

// The square texture shows world −1 … 1 in 16 pixels, so the quad fills x 0 … 8. Samples at 4 and
// 12 are the middles of the two halves: inverted red on the left, inverted black on the right.
TEST_F(SceneRendererTest, ImageEffectWritesIntoTheCameraTargetTexture) {
    auto texture = RenderTexture::Create(16, 16);
    Camera* camera = MakeCamera("Camera", Color::Black());
    camera->TargetTexture = texture;
    camera->GetSceneObject().AddComponent<ImageEffect>()->Effect = InvertMaterial();
    MakeQuad("Quad", kRed, -1, -1, 0, 1);
    device->Clear(true, true, kBlue);
    Frames(1);
    EXPECT_TRUE(Near(TexturePixel(*texture, 4, 8), Color(0, 1, 1)));
    EXPECT_TRUE(Near(TexturePixel(*texture, 12, 8), Color(1, 1, 1)));
    EXPECT_TRUE(Near(PixelAt(32, 32), kBlue)) << "the screen is left alone";
}

TEST_F(SceneRendererTest, DisabledCameraRendersOnlyWhenAskedWithItsStaging) {
    MakeCamera("Main", Color::Black(), 0, 1u << 9);
    auto texture = RenderTexture::Create(16, 16);
    Camera* pass = MakeCamera("Pass", kGrey, 0, 1u << 10);
    pass->TargetTexture = texture;
    pass->GetSceneObject().AddComponent<Recorder>("Pass");
    // On layer 9 the quad is seen by the main camera only. The pass sees layer 10 and can draw the
    // quad only while the Stager holds it there.
    MeshRenderer* quad = MakeQuad("Quad", kRed, 0, 0, 1, 1, 0, 9);
    pass->GetSceneObject().AddComponent<Stager>()->Staged = &quad->GetSceneObject();
    pass->SetEnabled(false);
    Frames(1);
    // A disabled camera renders nothing in the frame and its object gets no render callbacks, but
    // the recorder on it is still enabled and updates.
    EXPECT_EQ(g_Calls, std::vector<std::string>{"Pass.LateUpdate"});
    g_Calls.clear();
    // Log and start count are restarted together, so the entries of the direct render begin at 0
    // again.
    Recorder::s_DrawsAtStart = device->DrawCallCount();

    // Outside the frame, with another target bound: the render leaves it bound.
    auto other = RenderTexture::Create(8, 8);
    device->SetRenderTarget(other.get());
    // Four unusual values, so a viewport that was reset instead of restored would not match by
    // chance.
    device->SetViewport(1, 2, 3, 4);
    pass->Render();
    EXPECT_EQ(device->RenderTarget(), other.get());
    EXPECT_EQ(device->ViewportX(), 1);
    EXPECT_EQ(device->ViewportHeight(), 4);
    // Back to the screen, since the last PixelAt reads whatever target is bound.
    device->SetRenderTarget(nullptr);
    // There is no LateUpdate entry: Render runs the callbacks and the draw on the spot, without a
    // frame.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Pass.OnPreCull draws=0", "Pass.OnPostRender draws=1"}));
    // Staged on layer 10 with orthographic size 2: world 0 … 1 is pixels 8 … 12.
    EXPECT_TRUE(Near(TexturePixel(*texture, 10, 10), kRed));
    // A unit is 4 pixels at this size, so 13 and 7 lie one pixel or more beyond the quad's edges
    // at 12 and 8. At size 1 the quad would cover 8 … 16 and this sample would be red.
    EXPECT_TRUE(Near(TexturePixel(*texture, 13, 13), kGrey));
    EXPECT_TRUE(Near(TexturePixel(*texture, 7, 10), kGrey));
    EXPECT_EQ(quad->GetSceneObject().Layer(), 9);
    // The main camera, which sees layer 9, still shows the quad in its place.
    EXPECT_TRUE(Near(PixelAt(48, 48), kRed));
}
