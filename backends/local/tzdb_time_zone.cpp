#include "backends/local/tzdb_time_zone.h"

#include <chrono>
#include <cstdlib>
#include <exception>

#include <date/tz.h>

#include "engine/log/log.h"

namespace backends::local {
namespace {

using engine::DateTime;
using std::chrono::seconds;

// DateTime counts 100 ns ticks from 0001-01-01; the library counts from 1970.
constexpr std::int64_t kTicksAt1970 = 621'355'968'000'000'000;

// Whole seconds since 1970, rounded down (also before 1970).
seconds SecondsSince1970(std::int64_t ticks) {
  const std::int64_t t = ticks - kTicksAt1970;
  std::int64_t s = t / DateTime::kTicksPerSecond;
  if (t % DateTime::kTicksPerSecond < 0) --s;
  return seconds(s);
}

date::sys_seconds SysSeconds(const DateTime& instant) {
  return date::sys_seconds(SecondsSince1970(instant.UtcTicks()));
}

date::local_seconds LocalSeconds(const DateTime& wallClock) {
  return date::local_seconds(SecondsSince1970(wallClock.Ticks()));
}

int Minutes(seconds offset) {
  return static_cast<int>(offset.count() / 60);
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

}  // namespace backends::local
