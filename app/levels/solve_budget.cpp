#include "app/levels/solve_budget.h"

#include <unistd.h>

#include <cstdio>

#include <fmt/format.h>

namespace levels {

std::size_t ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  const bool read = std::fscanf(f, "%lu %lu", &size, &resident) == 2;
  std::fclose(f);
  return read ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

BudgetClock::BudgetClock(const SolveBudget& budget)
    : budget_(budget), start_(Clock::now()), lastMemoryCheck_(start_), startBytes_(ResidentBytes()) {}

bool BudgetClock::Spent() {
  if (!spent_.empty()) return true;
  const Clock::time_point now = Clock::now();
  if (std::chrono::duration<double>(now - start_).count() > budget_.seconds) {
    spent_ = fmt::format("{:g} s", budget_.seconds);
    return true;
  }
  // A position costs at most a few megabytes: a check every 2 ms stays close
  // to the limit and costs nothing next to the search.
  if (now - lastMemoryCheck_ >= std::chrono::milliseconds(2)) {
    lastMemoryCheck_ = now;
    const std::size_t bytes = ResidentBytes();
    if (bytes > startBytes_ && bytes - startBytes_ > budget_.megabytes << 20) {
      spent_ = fmt::format("{} MB of memory", budget_.megabytes);
      return true;
    }
  }
  return false;
}

}  // namespace levels
