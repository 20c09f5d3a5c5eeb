/*
 * Checks tiles and the fragments that hold them in a running main scene: cell numbers, bounds,
 * membership, joined edges, the quads that fill inner corners, mesh channels and selection
 * colours. The fixture starts the scene and keeps its playground; Build then regroups the
 * playground's tiles into the fragments a test asks for, and Tile fetches single tiles to inspect.
 * Most expectations rest on a 5 x 5 board centred on the origin, where cell (x, y) lies at (x - 2,
 * y - 2).
 */
#include "support/GameSceneTest.h"

#include "core/FragmentController.h"
#include "core/GameTile.h"
#include "core/GeneratorFragment.h"
#include "core/InternalQuad.h"
#include "core/PuzzleTile.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "playground/PlaygroundController.h"

#include <tuple>

using engine::Vector3;
using engine::Vector4;

namespace {

class TilesAndFragmentsTest : public GameSceneTest {
protected:
    // The level file is in place before the scene starts, and the playground is fetched after
    // that, once there is an active instance. The level names only cell 0, so tiles elsewhere
    // begin without a fragment.
    void SetUp() override {
        GameSceneTest::SetUp();
        WriteAsset("levels/level_01.txt", "0\n");
        StartMainScene();
        m_Playground = PlaygroundController::ActiveInstance();
    }
    // One fragment per list of (column, row) cells, first cell first.
    std::vector<FragmentController*> Build(const std::vector<std::vector<std::pair<int, int>>>& cells) {
        // Order is kept throughout: fragments come back in the order of the lists, which lets
        // tests index the result.
        std::vector<GeneratorFragment> description;
        for (const auto& fragmentCells : cells) {
            GeneratorFragment fragment;
            for (auto [x, y] : fragmentCells)
                fragment.AddTile(PuzzleTile::GetPositionHash(x, y));
            description.push_back(fragment);
        }
        return m_Playground->RegenerateAllFragmentsFromDescription(description);
    }
    // Looks a tile up by its home cell, which stays the key even after the tile has been moved.
    PuzzleTile* Tile(int x, int y) { return m_Playground->TileAt(PuzzleTile::GetPositionHash(x, y)); }

    PlaygroundController* m_Playground = nullptr;
};

} // namespace

TEST(PositionHashTest, EncodesAndDecodes) {
    // The number is column x 100 + row, so (12, 99) gives 1299. A row of 100 would run into the
    // next column.
    const std::tuple<int, int, int> cases[] = {{0, 0, 0}, {0, 3, 3}, {4, 4, 404}, {12, 99, 1299}};
    for (auto [x, y, hash] : cases) {
        EXPECT_EQ(PuzzleTile::GetPositionHash(x, y), hash);
        int dx = -1, dy = -1;
        PuzzleTile::GetCoordinatesFromHash(hash, dx, dy);
        EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(x, y)) << hash;
    }
}

TEST_F(TilesAndFragmentsTest, CurrentCellRoundsHalfToEven) {
    struct Case {
        Vector3 World;
        int X, Y;
    };
    // A coordinate is the world position plus 2, rounded: 0.9 gives 2.9 and column 3, -1.2 gives
    // 0.8 and row 1.
    const Case cases[] = {
        {{-2.0f, 2.0f, 0}, 0, 4},  {{0.9f, -1.2f, 0}, 3, 1},
        {{-1.5f, 0, 0}, 0, 2},     {{0.5f, 0.5f, 0}, 2, 2}, // u = v = 2.5 rounds to 2
        {{1.5f, 1.5f, 0}, 4, 4},                            // 3.5 rounds to 4
        {{-3.2f, 3.2f, 0}, -1, 5},                          // off the board: callers test it
    };
    PuzzleTile* tile = Tile(0, 0);
    for (const Case& c : cases) {
        tile->GetTransform().SetPosition(c.World);
        // No case expects -9, so an output that isn't written shows.
        int x = -9, y = -9;
        tile->GetCurrentPosition(x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.X, c.Y)) << c.World.x << ", " << c.World.y;
    }
}

TEST_F(TilesAndFragmentsTest, BoundingBoxesOfHomeCells) {
    auto fragments = Build({{{1, 1}, {2, 1}}, {{4, 4}}});
    ASSERT_EQ(fragments.size(), 2u);
    // Depth isn't under test, so it is taken from the fragment itself.
    float z = fragments[0]->GetTransform().Position().z;
    // The result is in cells, not world units: columns 1 and 2 average to 1.5, both in row 1.
    EXPECT_EQ(fragments[0]->ComputeCenteredFinalPosition(), Vector3(1.5f, 1, z));
    // Size is measured between tile centres, so a single tile has none.
    EXPECT_EQ(fragments[1]->ComputeSize(), Vector3(0, 0, 0));
    EXPECT_EQ(fragments[1]->ComputeCenteredFinalPosition(), Vector3(4, 4, z));
}

TEST_F(TilesAndFragmentsTest, TwoByThreeBlockSpansOneByTwo) {
    auto fragments = Build({{{0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {1, 4}}});
    // Two columns and three rows, each less one: 2 - 1 = 1 and 3 - 1 = 2.
    EXPECT_EQ(fragments[0]->ComputeSize(), Vector3(1, 2, 0));
}

TEST_F(TilesAndFragmentsTest, CenterAroundTilesMovesOnlyThePivot) {
    auto fragments = Build({{{3, 0}, {4, 0}, {4, 1}}});
    FragmentController* fragment = fragments[0];
    // Moved off its home first, so that centring has to respect where the fragment is now.
    fragment->GetTransform().SetPosition({-1, 3, 0});
    std::vector<Vector3> before;
    for (PuzzleTile* tile : fragment->GetAllTiles())
        before.push_back(tile->GetTransform().Position());
    // Moving the pivot alone would drag the child tiles along, so they must be shifted back by the
    // same amount; the loop below checks their world positions.
    fragment->CenterAroundTiles();
    auto tiles = fragment->GetAllTiles();
    for (size_t i = 0; i < tiles.size(); ++i) {
        Vector3 after = tiles[i]->GetTransform().Position();
        EXPECT_NEAR(after.x, before[i].x, 1e-5f);
        EXPECT_NEAR(after.y, before[i].y, 1e-5f);
    }
    // Tiles (3, 0) … (4, 1) lie at x 1 … 2, y −2 … −1, moved with the fragment by (−1, 3).
    EXPECT_NEAR(fragment->GetTransform().Position().x, 0.5f, 1e-5f);
    // The tiles' middle is (1.5, -1.5) before the move and (0.5, 1.5) after it.
    EXPECT_NEAR(fragment->GetTransform().Position().y, 1.5f, 1e-5f);
}

TEST_F(TilesAndFragmentsTest, MembershipQueriesAndTheLevelFileLine) {
    auto fragments = Build({{{1, 2}, {1, 3}}, {{2, 4}}});
    std::string line;
    fragments[0]->SerializeTilePositions(line);
    // Cells are written as their numbers in the order they were added, parted by bars and closed
    // by a line end.
    EXPECT_EQ(line, "102|103\n");
    EXPECT_EQ(fragments[0]->AnyPuzzle(), Tile(1, 2));
    EXPECT_EQ(fragments[0]->GetPuzzleAtPosition(1, 3), Tile(1, 3));
    EXPECT_EQ(fragments[0]->GetPuzzleAtPosition(2, 4), nullptr);
    // (1, 4) shares an edge with (1, 3), while (2, 4) touches that cell only at a corner.
    EXPECT_TRUE(fragments[0]->ContainsAnyNeighbour(*Tile(1, 4)));
    EXPECT_FALSE(fragments[0]->ContainsAnyNeighbour(*Tile(2, 4))) << "a diagonal neighbour does not count";
    EXPECT_EQ(Tile(1, 2)->InFragment(), fragments[0]);
    // Membership is held twice, as the tile's fragment and as its transform's parent, and the two
    // have to agree.
    EXPECT_EQ(Tile(1, 2)->GetTransform().Parent(), &fragments[0]->GetTransform());
}

TEST_F(TilesAndFragmentsTest, RemovingATileFreesItAndLeavesNoJoinedEdges) {
    auto fragments = Build({{{0, 0}, {1, 0}}});
    FragmentController* fragment = fragments[0];
    // A 1 marks an edge joined to a tile of the same fragment; x is the right edge and w the top.
    EXPECT_EQ(Tile(0, 0)->GetGameTile()->Borders, Vector4(1, 0, 0, 0));
    fragment->RemovePuzzleTile(Tile(1, 0));
    EXPECT_EQ(fragment->PuzzleCount(), 1);
    // The tile left behind must have its edge reopened as well, not just the one taken out.
    EXPECT_EQ(Tile(0, 0)->GetGameTile()->Borders, Vector4(0, 0, 0, 0));
    EXPECT_EQ(Tile(1, 0)->InFragment(), nullptr);
    // A freed tile goes back under the playground's root, so it no longer moves with the fragment.
    EXPECT_EQ(Tile(1, 0)->GetTransform().Parent(), &m_Playground->PuzzleRoot->GetTransform());
    EXPECT_TRUE(fragment->CreatedCenters().empty());
}

TEST_F(TilesAndFragmentsTest, AnEmptyFragmentHasNoFirstTile) {
    FragmentController* fragment = Build({{{2, 2}}})[0];
    // The fragment object can still be queried after losing its last tile; it answers with null.
    fragment->RemovePuzzleTile(Tile(2, 2));
    EXPECT_EQ(fragment->AnyPuzzle(), nullptr);
}

TEST_F(TilesAndFragmentsTest, CentresFillInnerCorners) {
    // One expected corner quad: the tile it is measured from, the diagonal direction (I, J)
    // towards the corner, whether all four cells around the corner belong to the fragment, and the
    // colour multiplier.
    struct Expected {
        int TileX, TileY, I, J;
        bool Closed;
        float Multiplier;
    };
    struct Case {
        const char* Name;
        std::vector<std::pair<int, int>> Cells;
        std::vector<Expected> Centres;
    };
    // Three of four cells around a corner give an open centre, all four a closed one, and a
    // straight line none. A 3 x 3 block has four inner corners. Centres are compared by index, so
    // the listed order matters too.
    const Case cases[] = {
        {"L opening up-right", {{0, 0}, {1, 0}, {0, 1}}, {{0, 0, 1, 1, false, 0.97f}}},
        {"L opening down-right", {{0, 1}, {1, 1}, {0, 0}}, {{0, 1, 1, -1, false, 1.04f}}},
        {"2 x 2 block", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 0, 1, 1, true, 1}}},
        {"line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {}},
        {"3 x 3 block",
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
         {{0, 0, 1, 1, true, 1}, {1, 0, 1, 1, true, 1}, {0, 1, 1, 1, true, 1}, {1, 1, 1, 1, true, 1}}},
    };
    // Distance from the tile's centre to the quad's along each axis, just short of the half unit
    // where the cells meet.
    const float c = 0.48f;
    for (const Case& test : cases) {
        // Each pass regroups all tiles, so the fragment and its centres are used only within that
        // pass.
        FragmentController* fragment = Build({test.Cells})[0];
        const auto& centres = fragment->CreatedCenters();
        ASSERT_EQ(centres.size(), test.Centres.size()) << test.Name;
        for (size_t k = 0; k < centres.size(); ++k) {
            const Expected& e = test.Centres[k];
            InternalQuad* quad = centres[k].Get();
            Vector3 tile = Tile(e.TileX, e.TileY)->GetTransform().Position();
            Vector3 at = quad->GetTransform().Position();
            EXPECT_EQ(quad->CompletelyClosed, e.Closed) << test.Name;
            EXPECT_NEAR(at.x, tile.x + c * static_cast<float>(e.I), 1e-5f) << test.Name;
            EXPECT_NEAR(at.y, tile.y + c * static_cast<float>(e.J), 1e-5f) << test.Name;
            // Closed quads lie at depth 0, open ones 0.0005 behind their tile's z.
            EXPECT_NEAR(at.z, e.Closed ? 0.0f : tile.z + 0.0005f, 1e-6f) << test.Name;
            EXPECT_FLOAT_EQ(quad->MyRenderer->SharedMaterial()->GetFloat("_ColorMultiplier"), e.Multiplier)
                << test.Name;
            // The picture part is the quad's place in cells, then the board size. For tile (0, 1)
            // with direction (1, -1) it starts at (0.48, 0.52).
            Vector4 expectedPart(static_cast<float>(e.TileX) + c * static_cast<float>(e.I),
                                 static_cast<float>(e.TileY) + c * static_cast<float>(e.J), 5, 5);
            EXPECT_EQ(quad->TexturePart, expectedPart) << test.Name;
            std::string shared = m_Playground->InternalQuadTemplate->GetComponent<engine::MeshRenderer>()
                                     ->SharedMaterial()
                                     ->Name;
            // The suffix shows that the quad draws with a material instance of its own, so its
            // multiplier and colour don't reach the template's.
            EXPECT_EQ(quad->MyRenderer->SharedMaterial()->Name, shared + " (Instance)");
        }
    }
}

TEST_F(TilesAndFragmentsTest, BordersRewriteTheMeshOnlyOnAChange) {
    auto fragments = Build({{{2, 2}, {3, 2}, {2, 3}}});
    PuzzleTile* corner = Tile(2, 2);
    EXPECT_EQ(corner->GetGameTile()->Borders, Vector4(1, 0, 0, 1)) << "right and top joined";
    // Read after Build has settled the borders, so any later rise would come from the two calls
    // below.
    std::uint64_t version = corner->GetGameTile()->MyMesh->GetMesh()->Version();
    corner->UpdateBorders();
    corner->UpdateBorders();
    EXPECT_EQ(corner->GetGameTile()->MyMesh->GetMesh()->Version(), version);
    // Channel 1 carries the borders, repeated on every vertex.
    for (const Vector4& v : corner->GetGameTile()->MyMesh->GetMesh()->Channel(1))
        EXPECT_EQ(v, Vector4(1, 0, 0, 1));
}

TEST_F(TilesAndFragmentsTest, TileChannelsAfterTheFirstFrame) {
    const engine::Mesh& mesh = *Tile(3, 1)->GetGameTile()->MyMesh->GetMesh();
    // Without this an empty mesh would pass, as the loop would check nothing.
    ASSERT_GT(mesh.VertexCount(), 0);
    for (int v = 0; v < mesh.VertexCount(); ++v) {
        // Channel 2 holds the home column and row, then the board's size.
        EXPECT_EQ(mesh.Channel(2)[static_cast<size_t>(v)], Vector4(3, 1, 5, 5));
        EXPECT_EQ(mesh.Channel(1)[static_cast<size_t>(v)], Vector4(0, 0, 0, 0))
            << "a free tile has open edges";
        Vector3 p = mesh.Vertices()[static_cast<size_t>(v)];
        // Channel 3 packs the unit direction from the tile's centre in x and y and the unscaled
        // vertex position in z and w.
        Vector4 d = mesh.Channel(3)[static_cast<size_t>(v)];
        EXPECT_NEAR(d.x, p.x / p.Length(), 1e-6f);
        EXPECT_EQ(d.z, p.x);
        EXPECT_EQ(d.w, p.y);
    }
}

TEST_F(TilesAndFragmentsTest, AVertexAtTheOriginHasNoDirection) {
    engine::SceneObject* object = engine::SceneObject::Create("Probe");
    auto* filter = object->AddComponent<engine::MeshFilter>();
    filter->SharedMesh = std::make_shared<engine::Mesh>();
    // The first vertex has length zero, where dividing by the length would give NaN instead of a
    // direction.
    filter->SharedMesh->SetVertices({{0, 0, 0}, {0.5f, 0.5f, 0}});
    GameTile::WriteChannels(*filter, Vector4(), Vector4(0, 0, 1, 1));
    EXPECT_EQ(filter->GetMesh()->Channel(3)[0], Vector4(0, 0, 0, 0));
    EXPECT_NE(filter->GetMesh().get(), nullptr);
}

TEST_F(TilesAndFragmentsTest, SelectionColoursInTheCreator) {
    // Two different colours are set before the fragment is built, so the checks can tell selected
    // from deselected.
    m_Playground->PresentationSettings->SelectedColor = {1, 1, 0, 1};
    m_Playground->PresentationSettings->InFragmentColor = {1, 1, 1, 1};
    // An L shape is needed: it has one inner corner, so there is a first centre to index below.
    FragmentController* fragment = Build({{{0, 0}, {1, 0}, {0, 1}}})[0];
    fragment->JustSelectedInCreator();
    for (PuzzleTile* tile : fragment->GetAllTiles())
        EXPECT_EQ(tile->GetGameTile()->MyRenderer->SharedMaterial()->GetColor(), engine::Color(1, 1, 0, 1));
    // The corner quad has to change with the tiles, or it would stand out as a patch in the
    // selected fragment.
    EXPECT_EQ(fragment->CreatedCenters()[0]->MyRenderer->SharedMaterial()->GetColor(),
              engine::Color(1, 1, 0, 1));
    fragment->JustDeselectedInCreator();
    EXPECT_EQ(fragment->CreatedCenters()[0]->MyRenderer->SharedMaterial()->GetColor(),
              engine::Color(1, 1, 1, 1));
}
