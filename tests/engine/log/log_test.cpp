/*
 * Checks that a log capture sorts messages by level and that captures nest: the inner one alone
 * receives messages until it ends, then the outer resumes.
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
  EXPECT_EQ(outer.errors(), std::vector<std::string>{"second"});
  EXPECT_TRUE(outer.Contains("irst"));
}

}  // namespace
}  // namespace engine
