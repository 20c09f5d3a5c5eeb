/*
 * Checks the mesh's data rules without drawing anything: copies that share no data, the allowed
 * channel numbers, the messages of Validate(), and the bounds and version. Most cases start from
 * CreateQuad(), whose four vertices explain the sizes and indices used. Setters accept data that
 * does not fit, and Validate() reports it afterwards.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

using engine::Mesh;
using engine::Vector4;

TEST(Mesh, CopyIsIndependentOfTheTemplate) {
    auto quad = Mesh::CreateQuad();
    quad->SetChannel(1, std::vector<Vector4>(4, Vector4(1, 0, 0, 0)));
    Mesh copy(*quad);
    copy.SetChannelValue(1, 0, Vector4(0, 1, 0, 0));
    copy.SetChannelValue(3, 1, Vector4(0, 0, 1, 0)); // an empty channel grows to the vertex count
    EXPECT_EQ(quad->Channel(1)[0], Vector4(1, 0, 0, 0));
    EXPECT_TRUE(quad->Channel(3).empty());
    EXPECT_EQ(copy.Channel(3).size(), 4u);
    EXPECT_EQ(copy.Channel(1)[0], Vector4(0, 1, 0, 0));
    EXPECT_EQ(copy.Uv(), quad->Uv());
    // A copy starts its own upload count at zero.
    EXPECT_EQ(copy.UploadCount(), 0);
}

TEST(Mesh, RejectsChannelsOutsideOneToThree) {
    Mesh mesh;
    EXPECT_THROW(mesh.SetChannel(0, {}), std::out_of_range);
    EXPECT_THROW(mesh.Channel(4), std::out_of_range);
    // Channel 2 is allowed, but vertex 4 is one past the quad's last vertex, 3.
    EXPECT_THROW(Mesh::CreateQuad()->SetChannelValue(2, 4, {}), std::out_of_range);
}

TEST(Mesh, ValidateNamesTheProblem) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*breakIt)(Mesh&);
        const char* message;
    };
    const Case cases[] = {
        {"short uv",
         [](Mesh& m) {
             m.SetUv({{0, 0}});
         },
         "channel 0 has 1 values for 4 vertices"},
        {"long channel", [](Mesh& m) { m.SetChannel(3, std::vector<Vector4>(5)); },
         "channel 3 has 5 values for 4 vertices"},
        {"index past end",
         [](Mesh& m) {
             // The message counts positions from zero: the bad value 4 stands at position 2, and
             // valid values are 0 to 3.
             m.SetTriangles({0, 1, 4});
         },
         "index 2 is 4, past the 4 vertices"},
        {"partial triangle",
         [](Mesh& m) {
             m.SetTriangles({0, 1});
         },
         "2 indices do not make whole triangles"},
    };
    EXPECT_EQ(Mesh::CreateQuad()->Validate(), "");
    for (const Case& c : cases) {
        // Each case breaks a fresh copy, so one fault cannot show up in the next case's message.
        Mesh mesh(*Mesh::CreateQuad());
        c.breakIt(mesh);
        EXPECT_EQ(mesh.Validate(), c.message) << c.what;
    }
}

TEST(Mesh, BoundsAndVersion) {
    auto quad = Mesh::CreateQuad();
    EXPECT_EQ(quad->BoundsMin(), engine::Vector3(-0.5f, -0.5f, 0));
    EXPECT_EQ(quad->BoundsMax(), engine::Vector3(0.5f, 0.5f, 0));
    // Taken before the change; the test asks only that the version grows, not by how much.
    const auto version = quad->Version();
    quad->SetChannel(2, std::vector<Vector4>(4));
    EXPECT_GT(quad->Version(), version);
}
