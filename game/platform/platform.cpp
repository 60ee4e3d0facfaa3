/*
 * Answers questions about time, network and settings through the services a Platform holds,
 * choosing the fallback at each call when a pointer is null. Of finds the Platform on a world, and
 * SaveOf builds on it.
 */
#include "game/platform/platform.h"

#include "engine/scene/world.h"
#include "engine/storage/date_time.h"
#include "game/platform/clock.h"
#include "game/platform/deployment_settings.h"
#include "game/platform/reachability.h"
#include "game/platform/service_dependencies.h"
#include "game/platform/time_zone.h"

namespace game {

Platform* Platform::Of(const engine::World& world) {
  return world.service<Platform>();
}

engine::SaveStore* Platform::SaveOf(const engine::World& world) {
  const Platform* p = Of(world);
  return p ? p->save : nullptr;
}

engine::DateTime Platform::Now() const {
  return clock ? clock->Now() : engine::DateTime::Now();
}

engine::DateTime Platform::UtcNow() const {
  return clock ? clock->UtcNow() : engine::DateTime::UtcNow();
}

std::optional<engine::DateTime> Platform::LocalTime(int year, int month, int day, int hour, int minute,
                                                    int second) const {
  const auto reading = engine::DateTime::FromParts(year, month, day, hour, minute, second);
  if (!reading) return std::nullopt;
  if (timeZone) return timeZone->AtLocal(*reading);
  // With an offset of 120 minutes now, a reading of 12:00 in another season also gets 120, and so
  // means 10:00 UTC.
  return FixedOffsetZone(Now().OffsetMinutes()).AtLocal(*reading);
}

bool Platform::NetworkReachable() const {
  return !reachability || reachability->Current() != NetworkReachability::NotReachable;
}

const DeploymentSettings& Platform::Deployment() const {
  // Static, so the returned reference outlives the call.
  static const DeploymentSettings kEmpty;
  return deployment ? *deployment : kEmpty;
}

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::Missing:
      return "Missing";
    case DependencyStatus::Disabled:
      return "Disabled";
    case DependencyStatus::Updating:
      return "Updating";
    case DependencyStatus::UpdateRequired:
      return "UpdateRequired";
    // Leaves the switch instead of returning, so that a value outside the enumerators also ends at
    // "Other"; without a default label, compilers can warn about an enumerator not handled here.
    case DependencyStatus::Other:
      break;
  }
  return "Other";
}

}  // namespace game
