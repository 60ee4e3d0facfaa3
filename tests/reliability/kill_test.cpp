// The stores under SIGKILL: a child writing every kind of stored value is
// killed at random moments; each value must then read as its old or its new
// value, and no temporary file may outlive the next open. `make soak` runs
// the same test with many more kills.
#include <gtest/gtest.h>

#include "tests/engine/storage/temp_folder.h"
#include "tests/soak/kill_run.h"

namespace {

TEST(KillTest, EveryStoredValueIsOldOrNewAfterAKill) {
  engine::testing::TempFolder folder;
  const soak::KillReport r =
      soak::RunKillTest(folder.path() / "kill", {.runs = 40, .seed = 12, .maxDelayMicros = 15'000});
  EXPECT_EQ(r.runs, 40);
  EXPECT_GT(r.writesSeen, 0);  // the children got to write before they died
  EXPECT_EQ(r.tornValues, 0);
  EXPECT_EQ(r.leftoverTemporaryFiles, 0);
  for (const std::string& p : r.problems) ADD_FAILURE() << p;
}

}  // namespace
