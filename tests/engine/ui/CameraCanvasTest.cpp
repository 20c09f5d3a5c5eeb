/*
 * Renders canvases attached to a camera and reads the pixels back to check their order against the
 * world, their target and their redrawing. The first fixture sets up a camera and a green quad,
 * and its tests probe single pixels where world and canvases overlap. The second adds a patterned
 * backdrop and a moving square, and draws every frame twice, with and without shortcuts. The
 * images must match byte for byte, while the number of draw calls shows whether the backdrop was
 * drawn or copied back.
 */
#include "UITest.h"

#include "engine/Camera.h"
#include "engine/render/DrawShortcuts.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"

using engine::Camera;
using engine::Canvas;
using engine::Color;
using engine::Image;
using engine::SceneObject;
using engine_test::UITest;

namespace {

const Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);

// A camera at z = −10 that sees world x and y from −1 to 1 (the whole 64 x 64 screen), an opaque
// green quad over the left half of its view, and the scene renderer's hook.
class CameraCanvasTest : public UITest {
protected:
    void SetUp() override {
        // The base fixture goes first; the scene objects below are built on what it prepares.
        UITest::SetUp();
        engine::SceneRenderer::AddRenderHook();
        SceneObject* eye = SceneObject::Create("Camera");
        eye->GetTransform().SetPosition({0, 0, -10});
        camera = eye->AddComponent<Camera>();
        camera->OrthographicSize = 1;
        camera->BackgroundColor = Color::Black();
        SceneObject* quad = SceneObject::Create("Quad");
        quad->GetTransform().SetPosition({-0.5f, 0, 0});
        // One unit wide and centred at x = −0.5, the quad spans x from −1 to 0 and the full height
        // from −1 to 1.
        quad->GetTransform().SetLocalScale({1, 2, 1});
        quad->AddComponent<engine::MeshFilter>()->SharedMesh = engine::Mesh::CreateQuad();
        auto material = std::make_shared<engine::Material>("Unlit/Color", "Green");
        material->SetColor(kGreen);
        quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    }

    // Makes a canvas for the fixture's camera with one plain image. The element has no size or
    // offset of its own, so the anchors alone decide its area: {0, 0} to {1, 0.5} is the lower
    // half, whatever the target's size.
    Canvas* CameraCanvas(bool behind, Color color, engine::Vector2 anchorMin, engine::Vector2 anchorMax) {
        Canvas* canvas = MakeCanvas();
        canvas->RenderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
        canvas->WorldCamera = camera;
        canvas->DrawBehindObjects = behind;
        auto* rect = MakeElement(*canvas, {}, {})->GetComponent<engine::RectTransform>();
        rect->AnchorMin = anchorMin;
        rect->AnchorMax = anchorMax;
        rect->GetSceneObject().AddComponent<Image>()->SetColor(color);
        return canvas;
    }

    Camera* camera = nullptr;
};

} // namespace

// The four probes cover each combination: left is where the green quad is, right is empty world,
// and only the lower half has the blue canvas. So (16, 48) is quad over backdrop and (16, 16) is
// blue over quad.
TEST_F(CameraCanvasTest, BackdropsLieBehindTheWorldAndOtherCanvasesOverIt) {
    CameraCanvas(true, kRed, {0, 0}, {1, 1});      // the whole screen, behind
    CameraCanvas(false, kBlue, {0, 0}, {1, 0.5f}); // the lower half, over
    Frames(1);
    EXPECT_TRUE(ColorNear(PixelAt(16, 48), kGreen)) << "the world hides the backdrop";
    EXPECT_TRUE(ColorNear(PixelAt(48, 48), kRed)) << "the backdrop where the world has nothing";
    EXPECT_TRUE(ColorNear(PixelAt(16, 16), kBlue)) << "over the world";
    EXPECT_TRUE(ColorNear(PixelAt(48, 16), kBlue));
}

TEST_F(CameraCanvasTest, ACameraDrawingIntoATextureTakesItsCanvasesThere) {
    auto target = std::make_shared<engine::RenderTexture>(32, 16);
    // Set before the canvas is made and measured, since the canvas takes its size from the
    // camera's target rather than from the screen.
    camera->TargetTexture = target;
    Canvas* canvas = CameraCanvas(true, kRed, {0.5f, 0}, {1, 1}); // the right half of the texture
    EXPECT_EQ(canvas->Size(), engine::Vector2(32, 16));
    // Gives the screen a known colour, so anything drawn there by mistake would show in the last
    // check.
    device->Clear(true, true, Color::Black());
    Frames(1);
    // PixelAt reads from the bound target, so the texture has to be bound for these probes and the
    // screen again for the last one.
    device->SetRenderTarget(target.get());
    // At 8 pixels per world unit the quad's x −1 … 0 falls on columns 8 … 16. Column 4 is left of
    // it and shows the clear colour; the red half starts at column 16.
    EXPECT_TRUE(ColorNear(PixelAt(12, 8), kGreen)); // the view is twice as wide: x −2 … 2
    EXPECT_TRUE(ColorNear(PixelAt(4, 8), Color::Black()));
    EXPECT_TRUE(ColorNear(PixelAt(28, 8), kRed));
    EXPECT_TRUE(ColorNear(PixelAt(17, 2), kRed));
    device->SetRenderTarget(nullptr);
    EXPECT_TRUE(ColorNear(PixelAt(48, 48), Color::Black())) << "nothing of it on the screen";
}

namespace {

// A translucent, patterned backdrop over the whole screen behind the camera's objects and a small
// red square over it that moves every frame; a change may then hit the backdrop.
class UnchangedBackdropTest : public CameraCanvasTest {
protected:
    void SetUp() override {
        CameraCanvasTest::SetUp();
        // Not black, and the backdrop over it is half transparent, so the clear colour is part of
        // the visible result.
        camera->BackgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
        Canvas* canvas = MakeCanvas();
        canvas->RenderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
        canvas->WorldCamera = camera;
        canvas->DrawBehindObjects = true;
        auto* rect = MakeElement(*canvas, {}, {})->GetComponent<engine::RectTransform>();
        rect->AnchorMin = {0, 0};
        rect->AnchorMax = {1, 1};
        backdrop = rect->GetSceneObject().AddComponent<Image>();
        backdrop->SetColor(Color(1, 1, 1, 0.5f));
        // Neighbouring texels differ in every direction, so a changed texel or another filter
        // alters the stretched picture.
        pattern = std::make_shared<engine::Texture2D>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern->SetPixel(x, y, Color(x / 8.0f, y / 8.0f, (x + y) % 2 ? 1.0f : 0.0f, 1));
        backdrop->Sprite = pattern;
        // Made after the backdrop on the same canvas and therefore drawn over it. Drawing both
        // takes two calls, which is what the counts below rely on.
        square = MakeElement(*canvas, {-20, 0}, {8, 8})->GetComponent<engine::RectTransform>();
        square->GetSceneObject().AddComponent<Image>()->SetColor(kRed);
    }

    // The canvases behind the camera's objects over its clear, as the camera draws them; returns the
    // draw calls made.
    int DrawBackdrop(bool shortcuts) {
        // The switch is global, so it is turned on again before returning; otherwise later drawing
        // would run without shortcuts.
        engine::DrawShortcuts::SetEnabled(shortcuts);
        device->SetRenderTarget(nullptr);
        // DrawForCamera is called directly here, so the clear that comes before it has to be done
        // by hand.
        device->Clear(true, true, camera->BackgroundColor);
        const int calls = engine::CanvasRenderer::DrawForCamera(*device, *camera, true);
        engine::DrawShortcuts::SetEnabled(true);
        return calls;
    }
    // Moves the square, draws with shortcuts, and checks the frame against the plain drawing.
    int NextFrame() {
        // Moving the square makes each frame different from the last, so a copy of the whole
        // previous frame would be wrong; just the part beneath the square can be reused.
        square->AnchoredPosition.x += 3;
        const int calls = DrawBackdrop(true);
        const auto fast = device->ReadPixels(0, 0, kSize, kSize);
        DrawBackdrop(false);
        const auto plain = device->ReadPixels(0, 0, kSize, kSize);
        // Exact equality, no tolerance: a reused backdrop must not differ from a drawn one in a
        // single byte.
        EXPECT_EQ(fast->Pixels(), plain->Pixels());
        return calls;
    }

public:
    // The change functions are not members and cannot reach the protected camera, so they get it
    // here; the fields below are public for the same reason.
    Camera& TheCamera() { return *camera; }
    Image* backdrop = nullptr;
    engine::RectTransform* square = nullptr;
    std::shared_ptr<engine::Texture2D> pattern;
};

} // namespace

// Two calls mean backdrop and square. The first two frames draw both, the second also keeping the
// backdrop; from the third on it is copied and one call remains.
TEST_F(UnchangedBackdropTest, IsCopiedBackInsteadOfDrawnAndLooksTheSame) {
    EXPECT_EQ(NextFrame(), 2);
    EXPECT_EQ(NextFrame(), 2) << "the backdrop is kept while it is drawn";
    EXPECT_EQ(NextFrame(), 1) << "only the square is drawn";
    EXPECT_EQ(NextFrame(), 1);
}

struct BackdropChange {
    const char* Name;
    void (*Apply)(UnchangedBackdropTest&);
};

void PrintTo(const BackdropChange& change, std::ostream* out) {
    *out << change.Name;
}

class BackdropChanges : public UnchangedBackdropTest, public testing::WithParamInterface<BackdropChange> {};

// Three frames bring the backdrop to the state where it is copied. The ASSERT makes sure of that,
// because two calls after the change would prove nothing if both images were still being drawn
// anyway.
TEST_P(BackdropChanges, AreDrawnAgain) {
    NextFrame();
    NextFrame();
    ASSERT_EQ(NextFrame(), 1);
    GetParam().Apply(*this);
    // Besides the count, NextFrame compares with the plain drawing, so a stale copy would fail
    // there as well.
    EXPECT_EQ(NextFrame(), 2) << GetParam().Name;
}

// Each case alters another input of the finished backdrop: a texel, the image's alpha, the colour
// showing through from beneath, and the way the texture is sampled.
INSTANTIATE_TEST_SUITE_P(
    Changes, BackdropChanges,
    testing::Values(
        BackdropChange{"PixelOfItsTexture",
                       [](UnchangedBackdropTest& t) { t.pattern->SetPixel(3, 3, Color(0, 1, 0, 1)); }},
        BackdropChange{"ItsColour",
                       [](UnchangedBackdropTest& t) { t.backdrop->SetColor(Color(1, 1, 1, 0.4f)); }},
        BackdropChange{"TheClearColour",
                       [](UnchangedBackdropTest& t) { t.TheCamera().BackgroundColor = kBlue; }},
        BackdropChange{
            "ItsFilter",
            [](UnchangedBackdropTest& t) { t.pattern->SetFilterMode(engine::FilterMode::Point); }}),
    [](const testing::TestParamInfo<BackdropChange>& info) { return std::string(info.param.Name); });
