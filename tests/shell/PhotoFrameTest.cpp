/*
 * Checks the square frame that PhotoFrame keeps inside a photo: where it starts, and how moves and
 * scales are held to the photo's edges.
 */
#include "shell/PhotoFrame.h"

#include <gtest/gtest.h>

TEST(PhotoFrame, StartsCentredAndAsLargeAsFits) {
    struct Case {
        int Width, Height;
        float Left, Bottom, Side;
    };
    for (const Case& c :
         {Case{6000, 4000, 1000, 0, 4000}, Case{3000, 4000, 0, 500, 3000}, Case{640, 640, 0, 0, 640}}) {
        PhotoFrame frame(c.Width, c.Height);
        EXPECT_FLOAT_EQ(frame.Left(), c.Left);
        EXPECT_FLOAT_EQ(frame.Bottom(), c.Bottom);
        EXPECT_FLOAT_EQ(frame.Side(), c.Side);
    }
}

TEST(PhotoFrame, MovesAndScalesWithinThePhoto) {
    PhotoFrame frame(6000, 4000);
    // Left would be 1000 + 5000 = 6000 but stops at 6000 - 4000 = 2000; a full-height frame cannot
    // move vertically.
    frame.MoveBy(5000, 30);
    EXPECT_FLOAT_EQ(frame.Left(), 2000);
    EXPECT_FLOAT_EQ(frame.Bottom(), 0);
    // Scaling keeps the centre, here (4000, 2000), so a side of 2000 starts at (3000, 1000).
    frame.ScaleBy(0.5f);
    EXPECT_FLOAT_EQ(frame.Side(), 2000);
    EXPECT_FLOAT_EQ(frame.Left(), 3000);
    EXPECT_FLOAT_EQ(frame.Bottom(), 1000);
    frame.MoveBy(-10000, 10000);
    EXPECT_FLOAT_EQ(frame.Left(), 0);
    EXPECT_FLOAT_EQ(frame.Bottom(), 2000);
    frame.ScaleBy(0.01f);
    EXPECT_FLOAT_EQ(frame.Side(), frame.MinSide());
    frame.ScaleBy(100);
    EXPECT_FLOAT_EQ(frame.Side(), 4000);
    EXPECT_FLOAT_EQ(frame.Bottom(), 0);
    // A factor of zero leaves the side unchanged.
    frame.ScaleBy(0);
    EXPECT_FLOAT_EQ(frame.Side(), 4000);
}
