// A frame over a level: a camera drawing textured quads like a 5 × 5 board and its fragments; then
// with the full-screen background image and its drifting decorations behind them; then also with
// the game's panels, buttons and labels over them. On llvmpipe the background's full-screen fill is
// most of the difference (LP_NUM_THREADS=0 puts the rasteriser's work into the measured thread).
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace engine;

constexpr int kWidth = 540, kHeight = 960;

// Takes over a context that is already current, otherwise creates one and releases it from its
// owner. It is never destroyed, so it serves every argument's run until the process exits.
GraphicsContext& Context() {
    static GraphicsContext* context = [] {
        if (GraphicsContext* existing = GraphicsContext::Current())
            return existing;
        return GraphicsContext::Create(GraphicsMode::Headless, kWidth, kHeight).release();
    }();
    return *context;
}

std::shared_ptr<Texture2D> Picture(int size) {
    auto picture = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture->SetPixel(x, y, Color(x / float(size), y / float(size), 0.5f));
    return picture;
}

// Has to run before BuildBackground, which takes the first camera in the world for its canvas. All
// 50 tiles share one quad and one material.
void BuildLevel() {
    SceneObject* eye = SceneObject::Create("Camera");
    eye->GetTransform().SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Camera>();
    camera->OrthographicSize = 8;
    auto material = std::make_shared<Material>("Unlit/Texture", "Tile");
    material->SetMainTexture(Picture(512));
    auto quad = Mesh::CreateQuad();
    // 25 board cells and 25 tiles beside the board.
    for (int i = 0; i < 50; ++i) {
        SceneObject* tile = SceneObject::Create("Tile");
        // Five columns at x from -2 to 2 and ten rows at y from -5 to 5.8. For example, i = 7
        // gives column 2 and row 1, so x = 0 and y = -3.8; i / 5 must stay an integer division.
        tile->GetTransform().SetPosition(
            {static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) * 1.2f - 5, 0});
        tile->GetTransform().SetLocalScale({0.95f, 0.95f, 1});
        tile->AddComponent<MeshFilter>()->SharedMesh = quad;
        tile->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
}

// Minimum and maximum anchor are the same point, so the element does not stretch between two
// anchors. The returned rectangle leads to the new object, on which callers add their image,
// button or text.
RectTransform* Element(Component& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* object = SceneObject::Create("Element", &parent.GetTransform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->AnchorMin = rect->AnchorMax = anchor;
    rect->AnchoredPosition = position;
    rect->SizeDelta = size;
    return rect;
}

// The text gets a child object of its own that fills the parent; the zero position and size are
// only starting values before FillParent.
Text* Label(Component& parent, const char* content, int size) {
    auto* rect = Element(parent, {0.5f, 0.5f}, {}, {});
    rect->FillParent();
    auto* label = rect->GetSceneObject().AddComponent<Text>();
    label->SetFont(Font::Load(FRAGMORA_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf"));
    label->SetFontSize(size);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetText(content);
    return label;
}

// A null camera leaves the canvas in its default render mode, as the UI in front uses it; the
// background passes the level's camera.
Canvas* MakeCanvas(Camera* camera) {
    auto* object = SceneObject::Create("Canvas");
    object->AddComponent<RectTransform>();
    auto* canvas = object->AddComponent<Canvas>();
    auto* scaler = object->AddComponent<CanvasScaler>();
    // Exactly twice the 540 x 960 screen, so width and height both give a scale of 0.5 and the
    // layout keeps its proportions.
    scaler->ReferenceResolution = {1080, 1920};
    if (camera) {
        canvas->RenderMode = CanvasRenderMode::ScreenSpaceCamera;
        canvas->WorldCamera = camera;
    }
    return canvas;
}

void BuildBackground() {
    Canvas* back = MakeCanvas(Camera::AllCameras().front());
    auto* background = Element(*back, {0.5f, 0.5f}, {}, {})->GetSceneObject().AddComponent<Image>();
    background->GetComponent<RectTransform>()->FillParent();
    background->Sprite = Picture(256);
    // The centres run from -400 to 400 in steps of 160. At a width of 200, neighbours overlap by
    // 40, and their 0.3 alpha makes them blend over the background.
    for (int i = 0; i < 6; ++i) // drifting decorations
        Element(*back, {0.5f, 0.5f}, {-400.0f + 160 * i, 700}, {200, 200})
            ->GetSceneObject()
            .AddComponent<Image>()
            ->SetColor(Color(1, 1, 1, 0.3f));
}

// Each label is nested in an Element that sets its place and size, because Label itself only fills
// its parent.
void BuildUi() {
    Canvas* front = MakeCanvas(nullptr);
    Label(*Element(*front, {0.5f, 1}, {0, -120}, {400, 160}), "7", 120);
    Label(*Element(*front, {0, 1}, {160, -60}, {300, 80}), "FPS: 60", 40);
    const char* buttons[] = {"Options", "Like", "Dislike", "Next level", "Restart", "Reset"};
    for (int i = 0; i < 6; ++i) {
        // The centres run from -375 to 375; 150 apart and 140 wide, the buttons leave gaps of 10.
        auto* rect = Element(*front, {0.5f, 0}, {-375.0f + 150 * i, 100}, {140, 100});
        rect->GetSceneObject().AddComponent<Image>()->SetColor(Color(0.2f, 0.3f, 0.6f, 0.9f));
        rect->GetSceneObject().AddComponent<Button>();
        Label(*rect, buttons[i], 28);
    }
}

void Frame(GraphicsContext& context) {
    Application::Tick(1.0f / 60);
    // Waits for the GPU, so the frame's whole cost is measured.
    benchmark::DoNotOptimize(context.Device().ReadPixels(0, 0, 1, 1));
}

// The library may call this several times with growing iteration counts, so each call builds its
// scene from nothing and clears it at the end.
void BM_LevelFrame(benchmark::State& state) {
    GraphicsContext& context = Context();
    Screen::SetSize(kWidth, kHeight);
    const int hook = SceneRenderer::AddRenderHook();
    BuildLevel();
    if (state.range(0) >= 1)
        BuildBackground();
    if (state.range(0) >= 2)
        BuildUi();
    // Untimed frames, so that work done only when the scene is first drawn stays out of the
    // measurement.
    for (int i = 0; i < 3; ++i)
        Frame(context);
    for (auto _ : state)
        Frame(context);
    World::Get().Reset();
    // Without this, each further call would add another render hook on top of the earlier ones.
    Application::RemoveHook(hook);
}
// 0: the level alone; 1: with the background; 2: with the background and the UI.
BENCHMARK(BM_LevelFrame)->ArgName("ui")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
