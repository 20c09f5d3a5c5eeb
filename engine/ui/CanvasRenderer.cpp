/*
 * Turns the live canvases into draw calls. The callbacks given to the scene renderer choose the
 * canvases of a camera or of the overlay pass, sort them and pass them to Draw, which flattens
 * their trees into one list of graphics, lets all of them prepare, then fills a single batch and
 * draws it. The lists sit in one static scratch object, so a draw must not begin while another is
 * still running.
 */
#include "engine/ui/CanvasRenderer.h"

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/CanvasDrawContext.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The graphics of one canvas within the frame's list, and how its space maps to the target.
struct CanvasSpan {
    // Indices into Scratch::Items, with End excluded.
    std::size_t Begin, End;
    CanvasDrawContext Context;
    // Target pixels per canvas unit on each axis; the two differ when the viewport's proportions
    // are not the canvas's.
    Vector2 Scale;
};

// Kept across frames so that drawing reuses their capacity (main thread only).
struct Scratch {
    std::vector<CanvasRenderer::Item> Items;
    std::vector<CanvasSpan> Spans;
    std::vector<const Canvas*> Canvases;
};

Scratch& Frame() {
    static Scratch scratch;
    return scratch;
}

// Depth first: an object's own graphics enter the list before its children's, so children paint
// over parents and later siblings over earlier ones. An inactive child drops its whole subtree,
// while a disabled graphic drops only itself. The starting object's own state is left to the
// caller to check.
void Visit(const SceneObject& object, const UIPlacement& placement, std::vector<CanvasRenderer::Item>& out) {
    for (const auto& component : object.Components())
        if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->Enabled())
            out.push_back({graphic, placement});
    const Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        const SceneObject& child = transform.GetChild(i).Owner();
        if (child.ActiveSelf())
            Visit(child, RectTransform::PlaceIn(child, placement), out);
    }
}

bool IsOverlay(const Canvas& canvas) {
    return canvas.RenderMode == CanvasRenderMode::ScreenSpaceOverlay || !canvas.WorldCamera;
}

// Stable, and without the buffer std::stable_sort may allocate.
void SortByOrder(std::vector<const Canvas*>& canvases) {
    // An insertion sort. The strict comparison never swaps equal orders, so 2, 0, 2 becomes 0, 2,
    // 2 with the two 2s still in the order they came.
    for (std::size_t i = 1; i < canvases.size(); ++i)
        for (std::size_t k = i; k > 0 && canvases[k - 1]->SortingOrder > canvases[k]->SortingOrder; --k)
            std::swap(canvases[k - 1], canvases[k]);
}

void PrepareAll(const Scratch& frame) {
    for (const CanvasSpan& span : frame.Spans)
        for (std::size_t i = span.Begin; i < span.End; ++i)
            frame.Items[i].Target->Prepare(frame.Items[i].Placement, span.Context);
}

} // namespace

CanvasBatch& CanvasRenderer::Batch() {
    // Never destroyed: its GL buffers would otherwise be deleted after the context is gone.
    static CanvasBatch* batch = new CanvasBatch();
    return *batch;
}

// Appends without clearing out, which lets Draw gather several canvases in one list; a caller that
// wants a single canvas clears it first. A disabled or nested canvas adds nothing.
void CanvasRenderer::Collect(const Canvas& canvas, std::vector<Item>& out) {
    const SceneObject& root = canvas.GetSceneObject();
    if (canvas.IsActiveAndEnabled() && canvas.IsRootCanvas())
        Visit(root, canvas.RootPlacement(), out);
}

void CanvasRenderer::OverlayCanvases(std::vector<const Canvas*>& out) {
    out.clear();
    for (const Canvas* canvas : Canvas::AllCanvases())
        if (canvas->IsRootCanvas() && IsOverlay(*canvas))
            out.push_back(canvas);
    SortByOrder(out);
}

int CanvasRenderer::DrawOverlays(GraphicsDevice& device) {
    Scratch& frame = Frame();
    OverlayCanvases(frame.Canvases);
    return Draw(device, frame.Canvases);
}

int CanvasRenderer::DrawForCamera(GraphicsDevice& device, const Camera& camera, bool behindObjects) {
    Scratch& frame = Frame();
    frame.Canvases.clear();
    for (const Canvas* canvas : Canvas::AllCanvases())
        if (canvas->IsRootCanvas() && !IsOverlay(*canvas) && canvas->WorldCamera.Get() == &camera &&
            canvas->DrawBehindObjects == behindObjects)
            frame.Canvases.push_back(canvas);
    SortByOrder(frame.Canvases);
    // The scene renderer draws the canvases behind the objects right after the camera's clear.
    return Draw(device, frame.Canvases, behindObjects ? &camera.BackgroundColor : nullptr);
}

int CanvasRenderer::Draw(GraphicsDevice& device, const std::vector<const Canvas*>& canvases,
                         const Color* clearedTo) {
    // The canvases parameter may be this same scratch object's Canvases, so only Items and Spans
    // may be cleared here.
    Scratch& frame = Frame();
    frame.Items.clear();
    frame.Spans.clear();
    const float width = static_cast<float>(device.ViewportWidth());
    const float height = static_cast<float>(device.ViewportHeight());
    for (const Canvas* canvas : canvases) {
        const Vector2 size = canvas->Size();
        // A size of zero would be divided by just below, so such a canvas is left out altogether.
        if (size.x <= 0 || size.y <= 0 || width <= 0 || height <= 0)
            continue;
        // The scale comes from the viewport, not from ScaleFactor, so the canvas fills whatever it
        // is drawn into: 800 units across 1600 pixels give 2. End stays 0 until Collect has
        // appended the graphics.
        CanvasSpan span{frame.Items.size(), 0, {}, {width / size.x, height / size.y}};
        span.Context.PixelsPerUnit = span.Scale.y;
        span.Context.CanvasSize = size;
        span.Context.Time = Time::TimeSinceStartup();
        span.Context.TextScale = canvas->TextScale;
        Collect(*canvas, frame.Items);
        span.End = frame.Items.size();
        frame.Spans.push_back(span);
    }
    // Every label lays out before any quad is taken, so that a full atlas emptying itself midway
    // leaves no quad pointing at texels that are gone.
    const int generation = FontAtlas::Shared().Generation();
    PrepareAll(frame);
    // Labels prepared before the atlas emptied itself refer to glyphs that are no longer there, so
    // everything is prepared again. This happens once, not until the generation settles.
    if (FontAtlas::Shared().Generation() != generation)
        PrepareAll(frame);
    CanvasBatch& batch = Batch();
    batch.Clear();
    for (const CanvasSpan& span : frame.Spans) {
        // Half the viewport moves the centred canvas origin to the middle: at scale 2 in a
        // viewport 800 wide, x = -200 lands on pixel 0.
        batch.SetTransform(span.Scale, {width / 2, height / 2});
        for (std::size_t i = span.Begin; i < span.End; ++i)
            frame.Items[i].Target->Populate(batch, frame.Items[i].Placement, span.Context);
    }
    // One unit per target pixel with the origin at the lower left, matching the positions the
    // batch has already computed.
    const Matrix4 projection = Matrix4::Ortho(0, width, 0, height, -1, 1);
    s_LastDrawCalls = clearedTo ? batch.DrawOverClear(projection, *clearedTo) : batch.Draw(projection);
    return s_LastDrawCalls;
}

// Runs whenever a canvas is enabled. The callbacks capture nothing, so handing them over again
// changes nothing.
void CanvasRenderer::Register() {
    SceneRenderer::SetCanvasDrawers(
        [](const Camera& camera, bool behindObjects) {
            if (GraphicsContext* context = GraphicsContext::Current())
                DrawForCamera(context->Device(), camera, behindObjects);
        },
        [] {
            GraphicsContext* context = GraphicsContext::Current();
            if (!context || Canvas::AllCanvases().empty())
                return;
            GraphicsDevice& device = context->Device();
            // The overlays are drawn with a null render target, so the caller's target and
            // viewport are remembered here. The viewport is put back last, after the target it
            // belongs to.
            RenderTexture* target = device.RenderTarget();
            const int x = device.ViewportX(), y = device.ViewportY();
            const int width = device.ViewportWidth(), height = device.ViewportHeight();
            device.SetRenderTarget(nullptr);
            DrawOverlays(device);
            device.SetRenderTarget(target);
            device.SetViewport(x, y, width, height);
        });
}

} // namespace engine
