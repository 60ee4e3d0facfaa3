/*
 * Checks that impacts on a machine without a haptic device count no pulses, and skips otherwise.
 */
#include "backends/sdl/sdl_haptics.h"

#include <gtest/gtest.h>

namespace {

TEST(SdlHapticsTest, WithoutADevicePulsesDoNothing) {
  backends::sdl::SdlHaptics haptics;
  if (haptics.hasDevice()) GTEST_SKIP() << "this machine has a haptic device";
  haptics.MediumImpact();
  haptics.MediumImpact();
  EXPECT_EQ(haptics.pulses(), 0);
}

}  // namespace
