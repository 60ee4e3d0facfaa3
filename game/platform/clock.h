// The wall clock: the calendar time of the device. Tests hand in a clock they
// step by hand; the game never reads the system clock directly.
#pragma once

#include "engine/storage/date_time.h"

namespace game {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Local time with the device's current offset from UTC.
  virtual engine::DateTime Now() const = 0;
  virtual engine::DateTime UtcNow() const = 0;
};

}  // namespace game
