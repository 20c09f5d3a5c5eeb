#include "UITest.h"

#include "engine/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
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
        UITest::SetUp();
        engine::SceneRenderer::AddRenderHook();
        SceneObject* eye = SceneObject::Create("Camera");
        eye->GetTransform().SetPosition({0, 0, -10});
        camera = eye->AddComponent<Camera>();
        camera->OrthographicSize = 1;
        camera->BackgroundColor = Color::Black();
        SceneObject* quad = SceneObject::Create("Quad");
        quad->GetTransform().SetPosition({-0.5f, 0, 0});
        quad->GetTransform().SetLocalScale({1, 2, 1});
        quad->AddComponent<engine::MeshFilter>()->SharedMesh = engine::Mesh::CreateQuad();
        auto material = std::make_shared<engine::Material>("Unlit/Color", "Green");
        material->SetColor(kGreen);
        quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    }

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
    camera->TargetTexture = target;
    Canvas* canvas = CameraCanvas(true, kRed, {0.5f, 0}, {1, 1}); // the right half of the texture
    EXPECT_EQ(canvas->Size(), engine::Vector2(32, 16));
    device->Clear(true, true, Color::Black());
    Frames(1);
    device->SetRenderTarget(target.get());
    EXPECT_TRUE(ColorNear(PixelAt(12, 8), kGreen)); // the view is twice as wide: x −2 … 2
    EXPECT_TRUE(ColorNear(PixelAt(4, 8), Color::Black()));
    EXPECT_TRUE(ColorNear(PixelAt(28, 8), kRed));
    EXPECT_TRUE(ColorNear(PixelAt(17, 2), kRed));
    device->SetRenderTarget(nullptr);
    EXPECT_TRUE(ColorNear(PixelAt(48, 48), Color::Black())) << "nothing of it on the screen";
}
