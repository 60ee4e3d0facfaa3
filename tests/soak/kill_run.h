// The kill test of the stores: a child process writes every kind of stored
// value (the save store's integer, flag, list and date-time, the preference
// file's integer and string) round after round, and is killed with SIGKILL
// at a random moment. After each kill the stores are opened again and every
// value must be the one of the last write the child finished or of the one
// it was in (never torn, never older), and no temporary file may be left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soak {

struct KillOptions {
  int runs = 30;
  std::uint32_t seed = 1;
  int maxDelayMicros = 20'000;  // the child is killed after 0 to this long
};

struct KillReport {
  int runs = 0;
  long long writesSeen = 0;           // writes the children reported finished
  int interruptedWrites = 0;          // temporary files found before a store opened
  int leftoverTemporaryFiles = 0;     // temporary files still there after it opened
  int tornValues = 0;                 // values that were neither the old nor the new one
  std::vector<std::string> problems;  // the first few, for the report
};

// Runs the test in `folder` (created when missing; its contents are replaced).
KillReport RunKillTest(const std::filesystem::path& folder, const KillOptions& options);

}  // namespace soak
