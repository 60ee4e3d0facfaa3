// What one level's proof and measures may take: wall time and memory (the
// process's resident memory above what it held when the level started). A
// hostile level (a big basket, a thousand trays) would otherwise search until
// the machine runs out of memory; one that spends its budget is refused with
// one line naming the level and the budget.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace levels {

struct SolveBudget {
  // The shipped levels take under 0.3 s and a few MB each.
  double seconds = 30.0;
  std::size_t megabytes = 512;
};

class BudgetClock {
 public:
  explicit BudgetClock(const SolveBudget& budget);

  // True once either limit is passed, and from then on. Cheap enough to ask
  // at every position: memory is read at most every few milliseconds.
  bool Spent();
  // What was spent, "30 s" or "512 MB of memory"; empty while within.
  const std::string& spent() const { return spent_; }

 private:
  using Clock = std::chrono::steady_clock;
  SolveBudget budget_;
  Clock::time_point start_;
  Clock::time_point lastMemoryCheck_;
  std::size_t startBytes_ = 0;
  std::string spent_;
};

// The process's resident memory in bytes (0 where it cannot be read).
std::size_t ResidentBytes();

}  // namespace levels
