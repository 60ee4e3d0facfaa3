#include "backends/local/tzdb_time_zone.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>

#ifndef __EMSCRIPTEN__
#include <date/tz.h>
#endif

#include "engine/log/log.h"

namespace backends::local {
namespace {

using engine::DateTime;
using std::chrono::seconds;

// DateTime counts 100 ns ticks from 0001-01-01; the C library and the tz
// library count from 1970.
constexpr std::int64_t kTicksAt1970 = 621'355'968'000'000'000;

// Whole seconds since 1970, rounded down (also before 1970).
seconds SecondsSince1970(std::int64_t ticks) {
  const std::int64_t t = ticks - kTicksAt1970;
  std::int64_t s = t / DateTime::kTicksPerSecond;
  if (t % DateTime::kTicksPerSecond < 0) --s;
  return seconds(s);
}

}  // namespace

#ifndef __EMSCRIPTEN__

namespace {

int Minutes(seconds offset) {
  return static_cast<int>(offset.count() / 60);
}

date::sys_seconds SysSeconds(const DateTime& instant) {
  return date::sys_seconds(SecondsSince1970(instant.UtcTicks()));
}

date::local_seconds LocalSeconds(const DateTime& wallClock) {
  return date::local_seconds(SecondsSince1970(wallClock.Ticks()));
}

}  // namespace

std::optional<TzdbTimeZone> TzdbTimeZone::Named(std::string_view name) {
  try {
    return TzdbTimeZone(date::locate_zone(name), std::string(name));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TzdbTimeZone TzdbTimeZone::Current() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string_view name(tz);
    if (name.front() == ':') name.remove_prefix(1);
    if (auto zone = Named(name)) return *zone;
  }
  try {
    const date::time_zone* zone = date::current_zone();
    return TzdbTimeZone(zone, std::string(zone->name()));
  } catch (const std::exception& e) {
    engine::log::Error("Cannot read the device's time zone ({}); local times follow UTC", e.what());
  }
  if (auto utc = Named("UTC")) return *utc;
  return TzdbTimeZone(nullptr, "UTC");
}

int TzdbTimeZone::OffsetMinutesAt(const DateTime& instant) const {
  if (!zone_) return 0;
  return Minutes(zone_->get_info(SysSeconds(instant)).offset);
}

DateTime TzdbTimeZone::AtLocal(const DateTime& wallClock) const {
  if (!zone_) return DateTime(wallClock.Ticks(), engine::DateTimeKind::Local, 0);
  const date::local_info info = zone_->get_info(LocalSeconds(wallClock));
  std::int64_t ticks = wallClock.Ticks();
  int offset = Minutes(info.first.offset);
  if (info.result == date::local_info::nonexistent) {
    // Read with the offset before the change, the moment lies after the gap.
    const int after = Minutes(info.second.offset);
    ticks += static_cast<std::int64_t>(after - offset) * DateTime::kTicksPerMinute;
    offset = after;
  }
  return DateTime(ticks, engine::DateTimeKind::Local, offset);
}

#else  // the browser build: no zone database, the browser's own rules

namespace {

// The C library's offset at `t`, which follows $TZ or the system's setting.
int SystemOffsetMinutes(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

std::optional<TzdbTimeZone> TzdbTimeZone::Named(std::string_view name) {
  if (name == "UTC") return TzdbTimeZone(nullptr, "UTC");
  return std::nullopt;
}

TzdbTimeZone TzdbTimeZone::Current() {
  TzdbTimeZone zone(nullptr, "local");
  zone.systemRules_ = true;
  return zone;
}

int TzdbTimeZone::OffsetMinutesAt(const DateTime& instant) const {
  if (!systemRules_) return 0;
  return SystemOffsetMinutes(static_cast<std::time_t>(SecondsSince1970(instant.UtcTicks()).count()));
}

DateTime TzdbTimeZone::AtLocal(const DateTime& wallClock) const {
  if (!systemRules_) return DateTime(wallClock.Ticks(), engine::DateTimeKind::Local, 0);
  // The offset of that day first, then the one in force at the moment it
  // gives; a reading in a gap comes out after it, as on the desktop.
  const std::int64_t wall = SecondsSince1970(wallClock.Ticks()).count();
  std::time_t t = static_cast<std::time_t>(wall - SystemOffsetMinutes(static_cast<std::time_t>(wall)) * 60);
  if (const int actual = SystemOffsetMinutes(t); static_cast<std::int64_t>(t) + actual * 60 != wall)
    t = static_cast<std::time_t>(wall - actual * 60);
  const int offset = SystemOffsetMinutes(t);
  const std::int64_t shift = static_cast<std::int64_t>(t) + offset * 60 - wall;
  return DateTime(wallClock.Ticks() + shift * DateTime::kTicksPerSecond, engine::DateTimeKind::Local, offset);
}

#endif

}  // namespace backends::local
