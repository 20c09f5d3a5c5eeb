/*
 * Renders a frame camera by camera: each camera's visible meshes are collected, sorted and handed
 * to the graphics device, with component callbacks run around the drawing. Cameras and components
 * are carried between steps as ids and looked up again just before use, because a callback may
 * destroy or disable what comes next. When a component on the camera's object has a render image,
 * the scene goes into a pooled texture first and then through those components to the camera's
 * target. A whole frame runs between ScreenRecorder::BeginFrame and EndFrame, while Render can
 * also be called alone.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/ObjectRegistry.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/LayerCache.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenRecorder.h"

#include <algorithm>

namespace engine {

namespace {

// Render queues from this one up are drawn after the opaque ones, back to front.
constexpr int kFirstTransparentQueue = 2500;

// A mesh to draw with its two sort keys. The mesh and material are filled in from get() on shared
// pointers, so an item keeps neither alive and is meant for use within the DrawScene call that
// built it.
struct DrawItem {
    LayerCache::Draw What;
    float Z;
    int Queue;
};

// Ids, not pointers: a callback may add or destroy components of the object.
std::vector<ObjectId> ComponentIds(const SceneObject& object) {
    std::vector<ObjectId> ids;
    for (const auto& component : object.Components())
        ids.push_back(component->Id());
    return ids;
}

// Looks each id up right before its call, so a component that an earlier call destroyed or
// disabled is skipped. One added during the pass is not in ids and waits for the next Render.
template <typename Call>
void ForEachLive(const std::vector<ObjectId>& ids, Call call) {
    for (ObjectId id : ids)
        if (auto* component = dynamic_cast<Component*>(ObjectRegistry::Resolve(id));
            component && component->IsActiveAndEnabled())
            call(*component);
}

// Leaves out renderers without a material, a mesh filter or a mesh, and those on layers the camera
// does not draw. Nothing here tests whether a mesh is in view.
std::vector<DrawItem> CollectDrawItems(const Camera& camera) {
    std::vector<DrawItem> items;
    for (MeshRenderer* renderer : MeshRenderer::LiveRenderers()) {
        SceneObject& object = renderer->GetSceneObject();
        const Material* material = renderer->SharedMaterial().get();
        if (!material || !camera.Draws(object.Layer()))
            continue;
        const MeshFilter* filter = object.GetComponent<MeshFilter>();
        if (!filter || !filter->SharedMesh)
            continue;
        const Transform& transform = object.GetTransform();
        const Vector3 position = transform.Position();
        // The sort key is the world z, not the distance along the camera's view.
        items.push_back(
            {{renderer, filter->SharedMesh.get(), material, Matrix4::TRS(position, transform.LossyScale())},
             position.z,
             material->RenderQueue});
    }
    return items;
}

// Opaque by queue, then transparent by queue and from far to near; ties keep creation order.
void SortForDrawing(std::vector<DrawItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.Queue != b.Queue)
            return a.Queue < b.Queue;
        // Queues are equal here, so testing one is enough. Queue 2000, then 3000 at z 5, then 3000
        // at z 1 is the resulting order; two opaque items of one queue compare as equal and stay
        // as collected.
        return a.Queue >= kFirstTransparentQueue && a.Z > b.Z;
    });
}

struct SavedTarget {
    RenderTexture* Target;
    int X, Y, Width, Height;
};

SavedTarget Save(const GraphicsDevice& device) {
    return {device.RenderTarget(), device.ViewportX(), device.ViewportY(), device.ViewportWidth(),
            device.ViewportHeight()};
}

// The viewport goes last, so the saved rectangle stands whatever binding the target did to it.
void Restore(GraphicsDevice& device, const SavedTarget& saved) {
    device.SetRenderTarget(saved.Target);
    device.SetViewport(saved.X, saved.Y, saved.Width, saved.Height);
}

} // namespace

void SceneRenderer::RenderAll() {
    if (!GraphicsContext::Current())
        return;
    std::vector<Camera*> cameras = Camera::AllCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    std::vector<ObjectId> ids;
    for (const Camera* camera : cameras)
        ids.push_back(camera->Id());
    // A callback of an earlier camera may switch a later one off.
    ScreenRecorder::BeginFrame();
    for (ObjectId id : ids)
        if (auto* camera = dynamic_cast<Camera*>(ObjectRegistry::Resolve(id));
            camera && camera->IsActiveAndEnabled())
            Render(*camera);
    // Overlays must be drawn before EndFrame, which closes the recording and puts the recorded
    // draws on the screen.
    if (s_Overlays)
        s_Overlays();
    ScreenRecorder::EndFrame();
}

void SceneRenderer::Render(Camera& camera) {
    GraphicsContext* context = GraphicsContext::Current();
    if (!context)
        return;
    GraphicsDevice& device = context->Device();
    // Saved before the first callback, so a target or viewport changed by a callback is put back
    // too.
    const SavedTarget saved = Save(device);
    const std::vector<ObjectId> ids = ComponentIds(camera.GetSceneObject());
    ForEachLive(ids, [](Component& component) { component.OnPreCull(); });

    // Held, so that a callback pointing the camera elsewhere cannot free the target mid-render.
    const std::shared_ptr<RenderTexture> target = camera.TargetTexture;
    device.SetRenderTarget(target.get());
    device.Clear(true, true, camera.BackgroundColor);
    bool postProcessed = false;
    // Asked after OnPreCull, so a component switched on or off there is counted correctly.
    ForEachLive(ids,
                [&](Component& component) { postProcessed = postProcessed || component.HasRenderImage(); });
    std::shared_ptr<RenderTexture> image;
    if (postProcessed) {
        // Pooled textures can still hold an earlier image, hence the clear below.
        image = RenderTexture::GetTemporary(camera.PixelWidth(), camera.PixelHeight());
        device.SetRenderTarget(image.get());
        device.Clear(true, true, camera.BackgroundColor);
    }
    if (s_CameraCanvases)
        s_CameraCanvases(camera, true);
    DrawScene(camera);
    if (s_CameraCanvases)
        s_CameraCanvases(camera, false);
    ForEachLive(ids, [](Component& component) { component.OnPostRender(); });
    if (image) {
        RunRenderImageChain(camera, ids, *image, target.get());
        RenderTexture::ReleaseTemporary(image);
    }
    Restore(device, saved);
}

int SceneRenderer::AddRenderHook() {
    return Application::AddHook(Application::Phase::Render, [] { RenderAll(); });
}

void SceneRenderer::DrawScene(const Camera& camera) {
    GraphicsDevice& device = GraphicsContext::Current()->Device();
    std::vector<DrawItem> items = CollectDrawItems(camera);
    SortForDrawing(items);
    const Matrix4 viewProjection = camera.ViewProjectionMatrix();
    LayerCache* cache = camera.GetSceneObject().GetComponent<LayerCache>();
    bool kept = false;
    if (cache) {
        // The draws go in sorted order, so an index given to the cache below means the same item
        // in both lists.
        std::vector<LayerCache::Draw> draws;
        draws.reserve(items.size());
        for (const DrawItem& item : items)
            draws.push_back(item.What);
        kept = cache->Prepare(device, draws, viewProjection);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The kept image takes the place of the base item, in its position in the order; other
        // items the cache covers are skipped. If Prepare returned false, every mesh is drawn by
        // itself.
        if (kept && cache->IsBase(i))
            cache->DrawKept(device, viewProjection);
        else if (!kept || !cache->Skips(i))
            device.DrawMesh(*items[i].What.DrawnMesh, *items[i].What.DrawnMaterial, items[i].What.Model,
                            viewProjection);
    }
}

// With components A, B and C, A reads image and writes T1, B reads T1 and writes T2, and C reads
// T2 and writes destination. A null destination is the screen.
void SceneRenderer::RunRenderImageChain(const Camera& camera, const std::vector<ObjectId>& ids,
                                        RenderTexture& image, RenderTexture* destination) {
    std::vector<Component*> chain;
    ForEachLive(ids, [&](Component& component) {
        if (component.HasRenderImage())
            chain.push_back(&component);
    });
    GraphicsDevice& device = GraphicsContext::Current()->Device();
    RenderTexture* source = &image;
    std::shared_ptr<RenderTexture> sourceTemporary;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const bool last = i + 1 == chain.size();
        std::shared_ptr<RenderTexture> next =
            last ? nullptr : RenderTexture::GetTemporary(camera.PixelWidth(), camera.PixelHeight());
        RenderTexture* dest = last ? destination : next.get();
        device.SetRenderTarget(dest);
        // Only the pooled textures are cleared here; Render has already cleared the destination.
        if (!last)
            device.Clear(true, true, camera.BackgroundColor);
        chain[i]->OnRenderImage(*source, dest);
        // Released only after it has been read. The next texture was taken while this one was
        // still held, so the pool could not hand out the source as its own destination.
        if (sourceTemporary)
            RenderTexture::ReleaseTemporary(sourceTemporary);
        sourceTemporary = next;
        source = next.get();
    }
}

} // namespace engine
