// The rules of the device's time zone: which offset from UTC its clocks show
// on a given day. Calendar times that lie ahead (a reminder at 12:00 on the
// 31st) are built from these rules, never by adding hours to now, so that a
// daylight-saving change in between does not move them.
#pragma once

#include "engine/storage/date_time.h"

namespace game {

class TimeZone {
 public:
  virtual ~TimeZone() = default;

  // Minutes east of UTC that the zone's clocks show at `instant`.
  virtual int OffsetMinutesAt(const engine::DateTime& instant) const = 0;

  // The moment at which the zone's clocks show `wallClock` (its kind and
  // offset are ignored), as a local time with the offset in force then. A
  // reading the zone skips (the hour lost when clocks go forward) is moved on
  // by the length of the gap; a reading it shows twice is the earlier one.
  virtual engine::DateTime AtLocal(const engine::DateTime& wallClock) const = 0;

  // `instant` as the zone's clocks show it.
  engine::DateTime ToLocal(const engine::DateTime& instant) const {
    const int offset = OffsetMinutesAt(instant);
    return engine::DateTime(instant.UtcTicks() + offset * engine::DateTime::kTicksPerMinute,
                            engine::DateTimeKind::Local, offset);
  }
};

// One offset all year round.
class FixedOffsetZone : public TimeZone {
 public:
  explicit FixedOffsetZone(int offsetMinutes) : offset_(offsetMinutes) {}
  int OffsetMinutesAt(const engine::DateTime&) const override { return offset_; }
  engine::DateTime AtLocal(const engine::DateTime& wallClock) const override {
    return engine::DateTime(wallClock.Ticks(), engine::DateTimeKind::Local, offset_);
  }

 private:
  int offset_;
};

}  // namespace game
