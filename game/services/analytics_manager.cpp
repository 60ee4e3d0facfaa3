/*
 * Turns game happenings into named events with text parameters and hands them to the platform's
 * analytics service. The public log methods choose a name and parameters and pass them to Send,
 * which makes the call inside Guarded; the user property goes to Guarded directly. Waking restores
 * the stored first-pause date and notes the clock, and the pause handler uses both to decide
 * whether to report the first run's length and to compute it.
 */
#include "game/services/analytics_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "engine/log/log.h"
#include "engine/storage/preference_store.h"
#include "game/platform/platform.h"
#include "game/services/analytics_event.h"

namespace game {
namespace {

// Runs one call into the service; any error it throws goes to the error log.
template <typename F>
void Guarded(const engine::World& world, std::string_view what, F&& call) {
  // The service is looked up again on each call, and without a platform or service the call is
  // dropped with no log entry.
  const Platform* platform = Platform::Of(world);
  Analytics* service = platform ? platform->analytics : nullptr;
  if (!service) return;
  try {
    call(*service);
  } catch (const std::exception& e) {
    engine::log::Error("{}", e.what());
  } catch (...) {
    // Something thrown that is not a std::exception carries no message, so the label passed as
    // `what` identifies the failed call instead.
    engine::log::Error("AnalyticsManager: the analytics service failed on \"{}\"", what);
  }
}

}  // namespace

void AnalyticsManager::Reflect(engine::TypeBuilder<AnalyticsManager>&) {}

void AnalyticsManager::Awake() {
  // An object that fails to claim the slot stops here, before it reads the preferences or sets its
  // start times.
  if (!instance_.Claim(*this)) return;
  const Platform* platform = Platform::Of(world());
  if (engine::PreferenceStore* prefs = platform ? platform->prefs : nullptr;
      prefs && prefs->HasKey(FIRSTTIME)) {
    const std::string text = prefs->GetString(FIRSTTIME);
    // Older installs stored the general text form; read it when the round-trip form fails.
    if (auto t = engine::DateTime::TryParseRoundTrip(text)) {
      firstTimeOnTheGame = *t;
    } else if (auto general = engine::DateTime::TryParseGeneral(text)) {
      firstTimeOnTheGame = *general;
    } else {
      // The date keeps its minimum value here, so the next pause treats the install as new and
      // overwrites the unreadable text.
      engine::log::Error("AnalyticsManager: {} holds \"{}\", which is not a date-time", FIRSTTIME, text);
    }
  }
  timeStart = platform ? platform->Now() : engine::DateTime::Now();
  startRealSeconds_ = world().time().realtimeSinceStartup();
}

void AnalyticsManager::OnDestroy() {
  instance_.Release(*this);
}

void AnalyticsManager::OnApplicationPause(bool paused) {
  // The minimum date has year 1, so the year test stands for "no date stored yet"; a date from
  // 2021 on ends the method here.
  if (!paused || firstTimeOnTheGame.Year() > 2020) return;
  const Platform* platform = Platform::Of(world());
  // Setting the field also stops later pauses of this run from reporting again, even when there is
  // no preference store to write to.
  firstTimeOnTheGame = platform ? platform->Now() : engine::DateTime::Now();
  if (engine::PreferenceStore* prefs = platform ? platform->prefs : nullptr)
    prefs->SetString(FIRSTTIME, firstTimeOnTheGame.ToRoundTripString());
  const double elapsed = std::max(0.0, world().time().realtimeSinceStartup() - startRealSeconds_);
  // Whole seconds are kept, so 83.9 becomes 83. The cap comes before the cast because converting a
  // double beyond the int32 range is undefined behaviour.
  const auto seconds = static_cast<std::int32_t>(
      std::min(std::floor(elapsed), static_cast<double>(std::numeric_limits<std::int32_t>::max())));
  LogEventTimesInFirstSection(seconds);
}

void AnalyticsManager::Send(std::string_view name, std::vector<AnalyticsParameter> parameters) {
  // Capturing the parameters by reference is sound because Guarded runs the lambda before Send
  // returns.
  Guarded(world(), name, [&](Analytics& service) { service.LogEvent(std::string(name), parameters); });
}

void AnalyticsManager::LogAdsEvent(const std::string& eventName, const std::string& placement,
                                   const std::string& error) {
  if (!placement.empty()) {
    Send(eventName, {{"placement", placement}, {"error", error}});
  } else if (error.empty()) {
    Send(eventName, {{"placement", ""}});
  } else {
    Send(eventName, {});
  }
}

void AnalyticsManager::LogEventTimesInFirstSection(long long seconds) {
  Send(AnalyticsEvent::TIMES_PER_FIRST_SECTION, {{"timeplayed", std::to_string(seconds)}});
}

void AnalyticsManager::LogLevelStartEvent(const std::string& level) {
  Send(AnalyticsEvent::LEVEL_START, {{"level", level}});
}

void AnalyticsManager::LogLevelStartNoParamEvent() {
  // Uses the same event name as LogLevelStartEvent, so only the absent "level" parameter tells the
  // two apart.
  Send(AnalyticsEvent::LEVEL_START, {});
}

void AnalyticsManager::LogLevelCompleteEvent(const std::string& level) {
  Send(AnalyticsEvent::LEVEL_COMPLETE, {{"level", level}});
}

void AnalyticsManager::LogLevelCompleteNoParamEvent() {
  Send(AnalyticsEvent::LEVEL_COMPLETE, {});
}

void AnalyticsManager::LogLevelFailEvent(const std::string& level, const std::string& failCount) {
  Send(AnalyticsEvent::LEVEL_FAIL, {{"level", level}, {"failcount", failCount}});
}

void AnalyticsManager::LogLevelFailNoParamEvent() {
  Send(AnalyticsEvent::LEVEL_FAIL, {});
}

void AnalyticsManager::LogEarnVirtualCurrencyEvent(const std::string& virtualCurrencyName,
                                                   const std::string& value, const std::string& source) {
  Send(AnalyticsEvent::EARN_VIRTUAL_CURRENCY,
       {{"virtualCurrencyName", virtualCurrencyName}, {"value", value}, {"source", source}});
}

void AnalyticsManager::LogSpendVirtualCurrencyEvent(const std::string& virtualCurrencyName,
                                                    const std::string& value, const std::string& item_name) {
  Send(AnalyticsEvent::SPEND_VIRTUAL_CURRENCY,
       {{"virtualCurrencyName", virtualCurrencyName}, {"value", value}, {"item_name", item_name}});
}

void AnalyticsManager::LogEventCheckPoint(const std::string& table) {
  // The name is copied into a std::string so the table can be appended; that temporary outlives
  // the Send call that views it.
  Send(std::string(AnalyticsEvent::UNLOCK_TABLE) + table, {});
}

void AnalyticsManager::SetUserproperties(const std::string& level) {
  // This sets a property rather than logging an event, so it bypasses Send; the first "level" is
  // only the label for the error log.
  Guarded(world(), "level", [&](Analytics& service) { service.SetUserProperty("level", level); });
}

void AnalyticsManager::ATTShow() {
  Send(AnalyticsEvent::ATT_SHOWED, {});
}

void AnalyticsManager::ATTSuccess() {
  Send(AnalyticsEvent::ATT_SUCCESS, {});
}

}  // namespace game
