// A time zone read from the system's zone database (/usr/share/zoneinfo)
// through Howard Hinnant's tz library. The browser build has no database:
// there the device's zone follows the browser's own rules (through the C
// library) and only "UTC" can be named.
//
//   auto berlin = backends::local::TzdbTimeZone::Named("Europe/Berlin");
//   backends::local::TzdbTimeZone device = backends::local::TzdbTimeZone::Current();
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/platform/time_zone.h"

namespace date {
class time_zone;
}  // namespace date

namespace backends::local {

class TzdbTimeZone : public game::TimeZone {
 public:
  // The zone of that name ("America/New_York"), or empty when the database
  // has none.
  static std::optional<TzdbTimeZone> Named(std::string_view name);
  // The device's zone: $TZ when it names a zone, else the system's setting,
  // else UTC (logged).
  static TzdbTimeZone Current();

  const std::string& name() const { return name_; }

  int OffsetMinutesAt(const engine::DateTime& instant) const override;
  engine::DateTime AtLocal(const engine::DateTime& wallClock) const override;

 private:
  TzdbTimeZone(const date::time_zone* zone, std::string name) : zone_(zone), name_(std::move(name)) {}

  // Null: UTC (no zone database at all); else owned by the library's
  // database, which lives as long as the process. The browser build has
  // none and uses systemRules_ instead; each build leaves the other unused.
  [[maybe_unused]] const date::time_zone* zone_;
  std::string name_;
  [[maybe_unused]] bool systemRules_ = false;  // the browser build's device zone
};

}  // namespace backends::local
