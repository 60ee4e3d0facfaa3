/*
 * Checks that log captures and console-quieting guards nest, with the outer one back in effect
 * once the inner scope ends.
 */
#include "engine/log/log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LogTest, CaptureKeepsLevelsApartAndNests) {
  LogCapture outer;
  log::Info("first {}", 1);
  {
    LogCapture inner;
    log::Error("inner only");
    EXPECT_EQ(inner.errors(), std::vector<std::string>{"inner only"});
  }
  log::Error("second");
  EXPECT_EQ(outer.infos(), std::vector<std::string>{"first 1"});
  // An exact match, so the message logged while inner was alive must not reach outer.
  EXPECT_EQ(outer.errors(), std::vector<std::string>{"second"});
  EXPECT_TRUE(outer.Contains("irst"));
}

TEST(LogTest, QuietConsoleRestoresWhatItFound) {
  const bool before = log::ConsoleEnabled();
  // Starting from false catches a guard that always turns the console on when it ends.
  for (const bool start : {true, false}) {
    log::SetConsoleEnabled(start);
    {
      log::QuietConsole outer;
      EXPECT_FALSE(log::ConsoleEnabled());
      {
        log::QuietConsole inner;
        EXPECT_FALSE(log::ConsoleEnabled());
      }
      EXPECT_FALSE(log::ConsoleEnabled()) << "the inner guard ended the outer one's quiet";
    }
    EXPECT_EQ(log::ConsoleEnabled(), start);
  }
  log::SetConsoleEnabled(before);
}

}  // namespace
}  // namespace engine
