/*
 * Checks that a simulated mobile platform overrides the desktop answer of the shared device query
 * until an engine reset clears it.
 */
#include "support/EngineTest.h"

#include "engine/platform/DeviceKind.h"

using engine::DeviceKind;

namespace {

class DeviceKindTest : public EngineTest {};

TEST_F(DeviceKindTest, DesktopIsNotMobileUnlessSimulated) {
    EXPECT_FALSE(DeviceKind::IsMobilePlatform());
    DeviceKind::SimulateMobilePlatform(true);
    EXPECT_TRUE(DeviceKind::IsMobilePlatform());
    ResetEngine();
    EXPECT_FALSE(DeviceKind::IsMobilePlatform());
}

} // namespace
