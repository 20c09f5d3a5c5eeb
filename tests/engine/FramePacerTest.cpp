#include "engine/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using engine::FramePacer;

namespace {

// One frame's end as the loop reports it, and the sleep the pacer must answer.
struct FrameEnd {
    double Now;
    double PresentSeconds;
    bool Hidden;
    double Sleep;
    bool Resting = false;
};

struct PacingCase {
    const char* Name;
    double RefreshRate;
    int MaxFps;
    std::vector<FrameEnd> Frames;
};

void PrintTo(const PacingCase& c, std::ostream* out) {
    *out << c.Name;
}

class FramePacerCases : public testing::TestWithParam<PacingCase> {};

TEST_P(FramePacerCases, SleepsToTheEndOfEachSlot) {
    FramePacer pacer(GetParam().RefreshRate, GetParam().MaxFps);
    for (std::size_t i = 0; i < GetParam().Frames.size(); ++i) {
        const FrameEnd& frame = GetParam().Frames[i];
        EXPECT_NEAR(pacer.SleepAfterFrame(frame.Now, frame.PresentSeconds, frame.Hidden, frame.Resting),
                    frame.Sleep, 1e-9)
            << "frame " << i;
    }
}

constexpr double k60 = 1.0 / 60;

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacerCases,
    testing::Values(
        // Presents that return at once: the loop sleeps out each 1/60 s slot, counted from the first
        // frame's end, whatever each frame took.
        PacingCase{"UnthrottledSixty",
                   60,
                   0,
                   {{1.0, 0.001, false, 0},
                    {1.004, 0.001, false, 1 + k60 - 1.004},
                    {1 + k60 + 0.010, 0.001, false, k60 - 0.010}}},
        PacingCase{"UnknownRefreshIsSixty", 0, 0, {{2.0, 0, false, 0}, {2.0, 0, false, k60}}},
        // Presents that wait for the display pace the loop themselves.
        PacingCase{"VsyncAddsNothing", 60, 0, {{1.0, 0.012, false, 0}, {1 + k60, 0.012, false, 0}}},
        // A present that takes long because it draws the frame (a software renderer) but ends well
        // inside the slot waited for no display: the loop still sleeps.
        PacingCase{"DrawingPresentIsNoVsync",
                   60,
                   0,
                   {{1.0, 0.006, false, 0},
                    {1.008, 0.006, false, 1 + k60 - 1.008},
                    {1 + k60 + 0.008, 0.006, false, k60 - 0.008}}},
        // A cap under the refresh rate paces even where vsync holds the presents.
        PacingCase{"CapUnderVsync", 60, 20, {{1.0, 0.012, false, 0}, {1 + k60, 0.012, false, 0.05 - k60}}},
        PacingCase{"CapAboveRefreshIsRefresh", 50, 144, {{0, 0, false, 0}, {0.005, 0, false, 0.02 - 0.005}}},
        // While hidden the loop ticks ten times a second.
        PacingCase{"HiddenTicksSlowly", 60, 0, {{1.0, 0, false, 0}, {1.01, 0, true, 0.1 - 0.01}}},
        // At rest too, even where a long present looks like vsync; the next busy frame is back on the
        // refresh's beat.
        PacingCase{"RestingTicksSlowly",
                   60,
                   0,
                   {{1.0, 0, false, 0},
                    {1.01, 0.012, false, 1.0 / 6 - 0.01, true},
                    {1 + 1.0 / 6 + 0.002, 0, false, k60 - 0.002}}},
        // A stall longer than a slot starts the slots afresh instead of running frames back to back.
        PacingCase{"StallRestarts",
                   60,
                   0,
                   {{1.0, 0, false, 0}, {1.5, 0, false, 0}, {1.5 + 0.002, 0, false, k60 - 0.002}}},
        // A frame that overran its slot a little gets no sleep, and the next slot keeps the beat.
        PacingCase{"OverrunKeepsTheBeat",
                   60,
                   0,
                   {{1.0, 0, false, 0}, {1 + k60 * 1.5, 0, false, 0}, {1 + k60 * 1.6, 0, false, k60 * 0.4}}}),
    [](const testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.Name); });

} // namespace
