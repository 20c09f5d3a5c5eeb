#include "support/GameSceneTest.h"

#include "engine/render/GraphicsTest.h"

#include "core/FragmentController.h"
#include "core/GeneratorFragment.h"
#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/render/DrawShortcuts.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/LayerCache.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "playground/PlaygroundController.h"
#include "presentation/BottomController.h"
#include "presentation/GameShaders.h"

#include <functional>

using engine::Color;
using engine::Vector3;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// Cell (x, y) of the picture in one flat colour, bright enough for a dark outline to stand out
// and dark enough for a bevel to brighten it.
Color CellColor(int x, int y) {
    return {0.3f + 0.08f * static_cast<float>(x), 0.3f + 0.08f * static_cast<float>(y), 0.5f, 1};
}

float Luminance(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

bool Near(Color a, Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

// The real main scene drawn by its camera into a phone-sized frame.
class BoardLookPixelTest : public GameSceneTest {
protected:
    void SetUp() override {
        engine_test::SharedGraphicsContext();
        GameSceneTest::SetUp();
        engine_test::SharedGraphicsContext().SetSize(kWidth, kHeight);
        engine::Screen::SetSize(kWidth, kHeight);
        WriteCellPicture("levels/level_01.jpg");
    }

    void WriteCellPicture(const std::string& name) {
        constexpr int kCell = 40;
        engine::Texture2D picture(5 * kCell, 5 * kCell);
        for (int y = 0; y < 5 * kCell; ++y)
            for (int x = 0; x < 5 * kCell; ++x)
                picture.SetPixel(x, y, CellColor(x / kCell, y / kCell));
        auto bytes = engine::JpegCodec::Encode(picture, 95, engine::JpegSubsampling::S444);
        WriteAsset(name, std::string(bytes.begin(), bytes.end()));
    }

    // Puts the level's fragments side by side below the board, where the camera sees them whole.
    void LayOutFragments() {
        float x = -1.5f;
        for (FragmentController* fragment : PlaygroundController::ActiveInstance()->Fragments()) {
            const float z = fragment->GetTransform().Position().z;
            fragment->GetTransform().SetPosition({x, -5, z});
            x += 2.5f;
        }
    }
    void Render() {
        PlaygroundController::ActiveInstance()->MainCamera->Render();
        m_Frame = engine_test::SharedGraphicsContext().Device().ReadPixels(0, 0, kWidth, kHeight);
        if (const char* dump = std::getenv("FRAGMORA_DUMP_FRAME"))
            engine::PngWriter::Write(dump, *m_Frame);
    }
    Color Pixel(float x, float y) const {
        return m_Frame->GetPixel(static_cast<int>(x), static_cast<int>(y));
    }

    PuzzleTile& Tile(int hash) { return *PlaygroundController::ActiveInstance()->TileAt(hash); }
    // The tile's centre on screen, in pixels, and the half width of a tile in pixels.
    Vector3 ScreenCentre(PuzzleTile& tile) {
        return PlaygroundController::ActiveInstance()->MainCamera->WorldToScreenPoint(
            tile.GetTransform().Position());
    }
    float HalfTilePixels(PuzzleTile& tile) {
        const Vector3 centre = ScreenCentre(tile);
        const Vector3 edge = PlaygroundController::ActiveInstance()->MainCamera->WorldToScreenPoint(
            tile.GetTransform().TransformPoint({0.5f, 0, 0}));
        return edge.x - centre.x;
    }

    std::shared_ptr<engine::Texture2D> m_Frame;
};

} // namespace

TEST(GameShadersTest, EveryShaderCompilesAndLinks) {
    engine_test::SharedGraphicsContext();
    GameShaders::RegisterAll();
    engine::LogCapture log;
    for (const char* name :
         {GameShaders::kMaskingTile, GameShaders::kMaskingCenter, GameShaders::kSilhouette,
          GameShaders::kBevelBake, GameShaders::kFinalTile, GameShaders::kFinalCenter, GameShaders::kBackQuad,
          GameShaders::kLight, GameShaders::kPlate, GameShaders::kCorner}) {
        auto shader = engine::ShaderLibrary::Find(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_NE(shader->Program(), 0u) << name;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(BoardLookPixelTest, ATileShowsThePictureOfItsHomeCellWhereverItLies) {
    // A pair of cells (0, 0) and (1, 0), and the single cell (3, 3), beside the board.
    WriteAsset("levels/level_01.txt", "2\n0|100\n303\n-1|-8\n2|-8\n");
    StartMainScene();
    LayOutFragments();
    Render();
    for (int hash : {0, 100, 303}) {
        const Vector3 centre = ScreenCentre(Tile(hash));
        const Color expected = CellColor(hash / 100, hash % 100);
        EXPECT_TRUE(Near(Pixel(centre.x, centre.y), expected, 0.03f))
            << hash << ": " << testing::PrintToString(Pixel(centre.x, centre.y)) << " expected "
            << testing::PrintToString(expected);
    }
}

TEST_F(BoardLookPixelTest, OpenEdgesCarryTheOutlineAndTheBevelJoinedEdgesNeither) {
    WriteAsset("levels/level_01.txt", "2\n0|100\n303\n-1|-8\n2|-8\n");
    StartMainScene();
    LayOutFragments();
    Render();
    PuzzleTile& left = Tile(0);
    const Vector3 centre = ScreenCentre(left);
    const float half = HalfTilePixels(left);
    ASSERT_GT(half, 40) << "tiles too small on screen for this test";
    const Color outline = m_GameAssets.MainScene.OutlineColor;
    const Color picture = CellColor(0, 0);

    // The open left edge: within the outline's width inside the tile, the outline's colour.
    bool outlineSeen = false;
    for (float dx = 0.5f; dx < 3; dx += 1)
        outlineSeen = outlineSeen || Near(Pixel(centre.x - half + dx, centre.y), outline, 0.08f);
    EXPECT_TRUE(outlineSeen);

    // The joined edge to cell (1, 0): the picture on both sides, nothing dark.
    const float darkest = std::min(Luminance(picture), Luminance(CellColor(1, 0))) - 0.04f;
    for (float dx = -4.5f; dx <= 4.5f; dx += 1) {
        const Color c = Pixel(centre.x + half + dx, centre.y);
        EXPECT_GE(Luminance(c), darkest) << dx << ": " << testing::PrintToString(c);
        EXPECT_FALSE(Near(c, outline, 0.08f)) << dx;
    }

    // The bevel, lit from above: brighter inside the top edge, darker inside the bottom edge.
    const float inset = half * 0.09f;
    EXPECT_GT(Luminance(Pixel(centre.x, centre.y + half - inset)), Luminance(picture) * 1.1f);
    EXPECT_LT(Luminance(Pixel(centre.x, centre.y - half + inset)), Luminance(picture) * 0.9f);
}

TEST_F(BoardLookPixelTest, InTheCreatorCentresFillTheCornersTheTilesLeaveOpen) {
    auto settings = std::make_shared<PresentationSettings>();
    settings->InFragmentColor = Color::White();
    m_GameAssets.Presentation = settings;
    m_GameAssets.MainScene.CreationMode = true;
    StartMainScene();
    std::vector<GeneratorFragment> description(2);
    for (int cell : {101, 201, 102}) // an L around the corner at the upper right of (1, 1)
        description[0].AddTile(cell);
    for (int cell : {300, 400, 301, 401}) // a closed 2 × 2 block
        description[1].AddTile(cell);
    PlaygroundController::ActiveInstance()->RegenerateAllFragmentsFromDescription(description);
    Frames(1);
    Render();
    engine::Camera& camera = *PlaygroundController::ActiveInstance()->MainCamera;
    struct Case {
        Vector3 Corner;   // in world space
        int CellX, CellY; // the cell whose picture shows just below and left of it
    };
    const Case cases[] = {{{-0.5f, -0.5f, 0}, 1, 1}, {{1.5f, -1.5f, 0}, 3, 0}};
    for (const Case& c : cases) {
        const Vector3 at = camera.WorldToScreenPoint(c.Corner);
        const Color seen = Pixel(at.x - 1.5f, at.y - 1.5f);
        EXPECT_TRUE(Near(seen, CellColor(c.CellX, c.CellY), 0.05f))
            << c.CellX << "," << c.CellY << ": " << testing::PrintToString(seen);
    }
}

namespace {

// Something done to the level before each frame, given the frame's number.
struct KeptBoardCase {
    const char* Name;
    std::function<void(int frame)> Before;
    // A fragment on the board hides back quads through depth it writes before they are drawn: the
    // layers are then drawn the plain way.
    bool KeptAtTheEnd = true;
};

void PrintTo(const KeptBoardCase& c, std::ostream* out) {
    *out << c.Name;
}

// The plate and the back board drawn from their kept image, frame after frame, against the same
// frames drawn the plain way.
class KeptBoardLayers : public BoardLookPixelTest, public testing::WithParamInterface<KeptBoardCase> {
protected:
    void TearDown() override {
        engine::DrawShortcuts::SetEnabled(true);
        BoardLookPixelTest::TearDown();
    }
    static engine::LayerCache& Cache() {
        return *PlaygroundController::ActiveInstance()
                    ->MainCamera->GetSceneObject()
                    .GetComponent<engine::LayerCache>();
    }
};

} // namespace

TEST_P(KeptBoardLayers, AreThePlainFrame) {
    WriteAsset("levels/level_01.txt", "2\n0|100\n303\n-1|-8\n2|-8\n");
    StartMainScene();
    LayOutFragments();
    constexpr int kFrames = 10;
    std::vector<bool> kept;
    for (int frame = 0; frame < kFrames; ++frame) {
        GetParam().Before(frame);
        Frames(1);
        Render();
        kept.push_back(Cache().LastFrameKept());
        const auto fast = m_Frame;
        engine::DrawShortcuts::SetEnabled(false);
        Render();
        engine::DrawShortcuts::SetEnabled(true);
        std::size_t at = 0;
        EXPECT_LE(engine_test::WorstChannelDifference(*m_Frame, *fast, at), 1)
            << "frame " << frame << ", pixel (" << at / 4 % kWidth << ", " << at / 4 / kWidth << ")";
    }
    EXPECT_EQ(kept.back(), GetParam().KeptAtTheEnd);
    EXPECT_GE(Cache().Rebuilds(), 1);
    // The first frame, and a change while it goes on, are drawn the plain way.
    EXPECT_FALSE(kept.front());
    if (std::string(GetParam().Name) != "AtRest") {
        EXPECT_LT(std::count(kept.begin(), kept.end(), true), kFrames - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptBoardLayers,
    testing::Values(
        KeptBoardCase{"AtRest", [](int) {}},
        // The cells take a new colour on three frames in a row, then hold it.
        KeptBoardCase{
            "TheCellsChangeColour",
            [](int frame) {
                if (frame >= 2 && frame <= 4)
                    PlaygroundController::ActiveInstance()->PresentationSettings->BackQuadNormalColors = {
                        Color(0.6f, 0.1f * static_cast<float>(frame), 0.2f, 0.8f)};
            }},
        KeptBoardCase{"AFragmentLiesOnTheBoard",
                      [](int frame) {
                          if (frame == 3) {
                              engine::Transform& carried =
                                  PlaygroundController::ActiveInstance()->Fragments().front()->GetTransform();
                              carried.SetPosition({0.3f, 0.2f, carried.Position().z});
                          }
                      },
                      false},
        KeptBoardCase{"ANewPicture",
                      [](int frame) {
                          if (frame == 3) {
                              auto picture = std::make_shared<engine::Texture2D>(4, 4);
                              for (int i = 0; i < 16; ++i)
                                  picture->SetPixel(i % 4, i / 4, Color(0.9f, 0.2f, 0.1f * i / 4, 1));
                              PlaygroundController::ActiveInstance()->CurrentPicture = picture;
                              BottomController::ActiveInstance()->UpdateCurrentPicture();
                          }
                      }}),
    [](const testing::TestParamInfo<KeptBoardCase>& info) { return std::string(info.param.Name); });
