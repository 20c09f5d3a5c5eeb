#include "engine/ui/UITest.h"

#include "engine/Camera.h"
#include "engine/render/DrawShortcuts.h"
#include "engine/render/LayerCache.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

#include <functional>
#include <string>

using engine::Color;
using engine::Vector3;

namespace {

// A camera over the 64 x 64 screen with an opaque textured plate on the middle, three translucent
// cells over it, and under it a translucent quad over nearly the whole screen, drawn before it.
struct Scene {
    engine::LayerCache* Cache = nullptr;
    engine::SceneObject* Plate = nullptr;
    std::vector<engine::SceneObject*> Cells;
    std::shared_ptr<engine::Material> PlateMaterial;
};

engine::SceneObject* MakeQuad(const char* name, Vector3 position, Vector3 scale,
                              std::shared_ptr<engine::Material> material) {
    engine::SceneObject* quad = engine::SceneObject::Create(name);
    quad->GetTransform().SetPosition(position);
    quad->GetTransform().SetLocalScale(scale);
    quad->AddComponent<engine::MeshFilter>()->SharedMesh = engine::Mesh::CreateQuad();
    quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return quad;
}

std::shared_ptr<engine::Material> Translucent(Color color, int queue = engine::Material::kTransparentQueue) {
    auto material = std::make_shared<engine::Material>("Unlit/Color", "Translucent");
    material->SetColor(color);
    material->Blend = engine::BlendMode::AlphaBlend;
    material->RenderQueue = queue;
    material->DepthWrite = false;
    return material;
}

std::shared_ptr<engine::Texture2D> Flat(Color color) {
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            texture->SetPixel(x, y, color);
    return texture;
}

Scene Build() {
    Scene scene;
    engine::SceneObject* eye = engine::SceneObject::Create("Camera");
    eye->GetTransform().SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->OrthographicSize = 1;
    camera->BackgroundColor = Color(0.1f, 0.1f, 0.3f, 1);
    scene.Cache = eye->AddComponent<engine::LayerCache>();
    MakeQuad("Frame", {0, 0, 0.5f}, {1.9f, 1.9f, 1}, Translucent(Color(1, 1, 0, 0.3f), 1000));
    scene.PlateMaterial = std::make_shared<engine::Material>("Unlit/Texture", "Plate");
    scene.PlateMaterial->SetMainTexture(engine_test::FourColourTexture());
    scene.Plate = MakeQuad("Plate", {0.05f, -0.03f, 0.3f}, {1.21f, 1.13f, 1}, scene.PlateMaterial);
    scene.Cache->Base = scene.Plate->GetComponent<engine::MeshRenderer>();
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* cell = MakeQuad("Cell", {-0.35f + 0.37f * static_cast<float>(i), 0.1f, 0.2f},
                                             {0.33f, 0.33f, 1}, Translucent(Color(1, 0.2f * i, 0, 0.6f)));
        scene.Cells.push_back(cell);
        scene.Cache->Over.emplace_back(cell->GetComponent<engine::MeshRenderer>());
    }
    return scene;
}

// Something done to the scene before each frame, given the frame's number.
using Change = std::function<void(Scene&, int frame)>;

struct CacheCase {
    const char* Name;
    Change Before;
    // Whether the last frames draw the kept image.
    bool KeptAtTheEnd;
    // How many times the image is drawn anew over the run.
    int Rebuilds;
};

void PrintTo(const CacheCase& c, std::ostream* out) {
    *out << c.Name;
}

class LayerCacheCases : public engine_test::UITest, public testing::WithParamInterface<CacheCase> {
protected:
    static constexpr int kFrames = 8;

    // Every frame drawn with the cache and then, for comparison, without any shortcut.
    void Run(std::vector<bool>& kept, int& rebuilds) {
        engine::SceneRenderer::AddRenderHook();
        Scene scene = Build();
        for (int frame = 0; frame < kFrames; ++frame) {
            GetParam().Before(scene, frame);
            Frames(1);
            kept.push_back(scene.Cache->LastFrameKept());
            const auto fast = Frame();
            engine::DrawShortcuts::SetEnabled(false);
            Frames(1);
            engine::DrawShortcuts::SetEnabled(true);
            const auto plain = Frame();
            std::size_t at = 0;
            EXPECT_LE(engine_test::WorstChannelDifference(*plain, *fast, at), 1)
                << "frame " << frame << ", pixel (" << at / 4 % kSize << ", " << at / 4 / kSize << ")";
        }
        rebuilds = scene.Cache->Rebuilds();
    }
    void TearDown() override {
        engine::DrawShortcuts::SetEnabled(true);
        UITest::TearDown();
    }
};

TEST_P(LayerCacheCases, DrawsTheImageOfThePlainFrame) {
    std::vector<bool> kept;
    int rebuilds = 0;
    Run(kept, rebuilds);
    EXPECT_EQ(kept.back(), GetParam().KeptAtTheEnd);
    EXPECT_EQ(rebuilds, GetParam().Rebuilds);
    // Changed layers are drawn the plain way until they have held still for a frame.
    EXPECT_FALSE(kept.front());
}

void Nothing(Scene&, int) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerCacheCases,
    testing::Values(
        CacheCase{"NothingChanges", Nothing, true, 1},
        // A cell fades for three frames, then holds its colour: one more image, after it settled.
        CacheCase{"ACellFadesThenHolds",
                  [](Scene& scene, int frame) {
                      if (frame >= 3 && frame <= 5)
                          scene.Cells[1]->GetComponent<engine::MeshRenderer>()->GetMaterial().SetColor(
                              Color(0, 0, 1, 0.1f * static_cast<float>(frame)));
                  },
                  true, 2},
        CacheCase{"ANewPictureOnThePlate",
                  [](Scene& scene, int frame) {
                      if (frame == 4)
                          scene.PlateMaterial->SetMainTexture(Flat(Color(0.2f, 0.9f, 0.4f, 1)));
                  },
                  true, 2},
        CacheCase{"TheCameraMovesEveryFrame",
                  [](Scene& scene, int frame) {
                      engine::Transform& eye = scene.Cache->GetTransform();
                      eye.SetPosition({0.01f * static_cast<float>(frame), 0, -10});
                  },
                  false, 0},
        // Drawn after the plate and before the cells, over the plate: the cells would hide it.
        CacheCase{
            "SomethingElseBetweenOverThePlate",
            [](Scene&, int frame) {
                if (frame == 0)
                    MakeQuad("Between", {0.1f, 0, 0.25f}, {0.3f, 0.3f, 1}, Translucent(Color(0, 1, 0, 0.5f)));
            },
            false, 0},
        CacheCase{"ACellReachesPastThePlate",
                  [](Scene& scene, int frame) {
                      if (frame == 0)
                          scene.Cells[2]->GetTransform().SetPosition({0.7f, 0.1f, 0.2f});
                  },
                  false, 0},
        CacheCase{"ABlendedPlate",
                  [](Scene& scene, int frame) {
                      if (frame == 0)
                          scene.PlateMaterial->Blend = engine::BlendMode::AlphaBlend;
                  },
                  false, 0},
        // Hiding a cell changes the layers once; the rest is kept again.
        CacheCase{"ACellHidden",
                  [](Scene& scene, int frame) {
                      if (frame == 4)
                          scene.Cells[0]->SetActive(false);
                  },
                  true, 2}),
    [](const testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.Name); });

} // namespace
