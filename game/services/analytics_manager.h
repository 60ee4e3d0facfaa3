// The game's one gateway to the analytics service: game happenings become
// named events with text parameters. A failing service never reaches the
// game: every call is wrapped, and any error is written to the error log.
//
// The first object to wake is the gateway and survives scene changes; a later
// one destroys itself. At the first pause of an install it sends the length
// of the first run ("times_per_first_section").
#pragma once

#include <string>
#include <vector>

#include "engine/scene/singleton.h"
#include "engine/scene/world.h"
#include "engine/storage/date_time.h"
#include "game/platform/analytics.h"

namespace game {

class AnalyticsManager : public engine::Component {
 public:
  // Preference key of the first-pause date (round-trip text).
  static constexpr std::string_view FIRSTTIME = "FIRSTTIME";

  // The stored first-pause date; the minimum date-time when none is stored.
  engine::DateTime firstTimeOnTheGame;
  // Local time at which this object woke (the start of the run).
  engine::DateTime timeStart;

  static AnalyticsManager* instance() { return instance_.get(); }
  static void Reflect(engine::TypeBuilder<AnalyticsManager>& t);

  // Placement not empty: "placement" and "error" (error may be empty).
  // Placement and error empty: "placement" = "" alone. Placement empty and
  // error not: no parameters.
  void LogAdsEvent(const std::string& eventName, const std::string& placement, const std::string& error);
  void LogEventTimesInFirstSection(long long seconds);
  void LogLevelStartEvent(const std::string& level);
  void LogLevelStartNoParamEvent();
  void LogLevelCompleteEvent(const std::string& level);
  void LogLevelCompleteNoParamEvent();
  void LogLevelFailEvent(const std::string& level, const std::string& failCount);
  void LogLevelFailNoParamEvent();
  void LogEarnVirtualCurrencyEvent(const std::string& virtualCurrencyName, const std::string& value,
                                   const std::string& source);
  void LogSpendVirtualCurrencyEvent(const std::string& virtualCurrencyName, const std::string& value,
                                    const std::string& item_name);
  // "unlock_table" followed by the table: table "7" sends "unlock_table7".
  void LogEventCheckPoint(const std::string& table);
  void SetUserproperties(const std::string& level);
  void ATTShow();
  void ATTSuccess();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void Send(std::string_view name, std::vector<AnalyticsParameter> parameters);

  // Real seconds since start-up when this object woke: the run's length is
  // measured on this monotonic clock, never on the wall clock.
  double startRealSeconds_ = 0.0;
  static inline engine::InstanceSlot<AnalyticsManager, engine::SecondInstance::KeepFirstPersistent> instance_;
};

}  // namespace game
