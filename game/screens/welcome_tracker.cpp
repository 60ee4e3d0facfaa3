#include "game/screens/welcome_tracker.h"

#include <algorithm>
#include <cstdint>

#include "engine/storage/save_store.h"
#include "game/core/utils.h"
#include "game/platform/platform.h"

namespace game {

namespace {

using engine::DateTime;

constexpr std::int64_t kTicksPerSecond = DateTime::kTicksPerSecond;

// Whole seconds from `from` to `to`, rounded half away from zero. Ticks stay
// within ±3.2e18, so the difference fits.
std::int64_t SecondsBetween(const DateTime& from, const DateTime& to) {
  const std::int64_t ticks = to.UtcTicks() - from.UtcTicks();
  const std::int64_t half = ticks < 0 ? -kTicksPerSecond / 2 : kTicksPerSecond / 2;
  return (ticks + half) / kTicksPerSecond;
}

DateTime MinutesAfter(const DateTime& t, std::int64_t minutes) {
  return t + DateTime::Duration(minutes * DateTime::kTicksPerMinute);
}

}  // namespace

void WelcomeTracker::Reflect(engine::TypeBuilder<WelcomeTracker>&) {}

std::optional<double> WelcomeTracker::MinutesToWelcome(const Platform& p) {
  if (!p.save || !p.save->Exists(Utils::KEY_WELCOME)) return std::nullopt;
  // A damaged entry reads as the minimum date-time: far in the past.
  const std::int64_t seconds = SecondsBetween(p.Now(), p.save->LoadDateTime(Utils::KEY_WELCOME));
  return std::min(static_cast<double>(seconds) / 60.0, static_cast<double>(kMaxRewardMinutes));
}

void WelcomeTracker::GrantForTimeAway(const Platform& p) {
  engine::SaveStore* save = p.save;
  if (!save) return;
  const DateTime now = p.Now();
  if (!save->Exists(KEY_LAST_SEEN)) {
    RecordLastSeen(p);
    return;
  }
  const DateTime lastSeen = save->LoadDateTime(KEY_LAST_SEEN);
  RecordLastSeen(p);
  // A damaged entry says nothing about the time away.
  if (lastSeen == DateTime::Min()) return;
  const std::int64_t awaySeconds = SecondsBetween(lastSeen, now);
  if (awaySeconds < 0) {
    // The clock was set back: what was pending when last seen stays pending,
    // no more.
    if (save->Exists(Utils::KEY_WELCOME))
      save->SaveDateTime(Utils::KEY_WELCOME, now + (save->LoadDateTime(Utils::KEY_WELCOME) - lastSeen));
    return;
  }
  const double awayMinutes = static_cast<double>(awaySeconds) / 60.0;
  if (awayMinutes < kMinAwayMinutes) return;
  const std::int64_t coins =
      std::min<std::int64_t>(awaySeconds / 60 / kMinutesAwayPerCoin, kMaxRewardMinutes);
  // A larger reward still pending (not claimed last time) is kept.
  if (const auto pending = MinutesToWelcome(p); pending && *pending >= static_cast<double>(coins)) return;
  save->SaveDateTime(Utils::KEY_WELCOME, MinutesAfter(now, coins));
}

void WelcomeTracker::RecordLastSeen(const Platform& p) {
  if (p.save) p.save->SaveDateTime(KEY_LAST_SEEN, p.Now());
}

void WelcomeTracker::Consume(const Platform& p) {
  if (p.save && p.save->Exists(Utils::KEY_WELCOME)) p.save->Delete(Utils::KEY_WELCOME);
}

void WelcomeTracker::OnApplicationPause(bool) {
  // Back from a pause counts as seen too: a run that ends without its quit
  // (a crash) then counts no time spent playing as time away.
  if (const Platform* p = Platform::Of(world())) RecordLastSeen(*p);
}

void WelcomeTracker::OnDestroy() {
  if (const Platform* p = Platform::Of(world())) RecordLastSeen(*p);
}

}  // namespace game
