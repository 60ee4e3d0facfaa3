/*
 * Keeps four integers in step between the preference store, the remote service and the public
 * fields. InitializeRemoteConfig loads the stored values, hands them to the service as defaults
 * and starts a fetch; the fetch ends in FetchComplete, which calls RefrectProperties only when the
 * service reports success. The new values are then saved, so the next run starts from them. The
 * kKeys table drives loading, seeding, reading and saving alike.
 */
#include "game/services/remote_config_control.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/log/log.h"
#include "engine/storage/preference_store.h"
#include "game/platform/platform.h"

namespace game {
namespace {

// A day: no interval of the facade is meant to be longer.
constexpr int kMaxSeconds = 24 * 60 * 60;

// The remote number as the field's value; empty when it is no usable number.
std::optional<int> ToField(std::string_view key, double value) {
  // The range is checked before the cast, because converting NaN or an out-of-range double to int
  // is undefined behaviour. A remote 1e10 therefore comes back empty and is never cast.
  if (!std::isfinite(value) || value < static_cast<double>(std::numeric_limits<int>::min()) ||
      value > static_cast<double>(std::numeric_limits<int>::max()))
    return std::nullopt;
  // Truncation goes toward zero, so 45.9 becomes 45. For the three interval keys, -5 then becomes
  // 0 and 100000 becomes 86400.
  const int v = static_cast<int>(std::trunc(value));
  // Intervals cannot be negative, and a longer one than a day is a typo.
  if (key == "ads_interval" || key == "ads_inters_loop" || key == "time_load_startapp")
    return std::clamp(v, 0, kMaxSeconds);
  // Of the four keys only appOpenAds gets here, and it keeps its value unclamped, negative numbers
  // included.
  return v;
}

}  // namespace

// These defaults are not the creation values in every case: ads_inters_loop is 45 at creation, but
// LoadData turns it into 0 when nothing is stored.
const std::array<RemoteConfigControl::Key, 4> RemoteConfigControl::kKeys{{
    {"appOpenAds", &RemoteConfigControl::appOpenAds, 1},
    {"time_load_startapp", &RemoteConfigControl::time_load_startapp, 6},
    {"ads_interval", &RemoteConfigControl::ads_interval, 0},
    {"ads_inters_loop", &RemoteConfigControl::ads_inters_loop, 0},
}};

void RemoteConfigControl::Reflect(engine::TypeBuilder<RemoteConfigControl>& t) {
  t.Method("InitializeRemoteConfig", &RemoteConfigControl::InitializeRemoteConfig);
}

void RemoteConfigControl::Awake() {
  instance_.Claim(*this);
}

void RemoteConfigControl::OnDestroy() {
  instance_.Release(*this);
}

RemoteConfigService* RemoteConfigControl::Service() const {
  const Platform* p = Platform::Of(world());
  return p ? p->remoteConfig : nullptr;
}

// Without a preference store the fields are still overwritten, with the table's defaults.
void RemoteConfigControl::LoadData() {
  const Platform* p = Platform::Of(world());
  engine::PreferenceStore* prefs = p ? p->prefs : nullptr;
  for (const Key& k : kKeys)
    this->*k.field = prefs ? prefs->GetInt(k.name, k.preferenceDefault) : k.preferenceDefault;
}

void RemoteConfigControl::SaveData() {
  const Platform* p = Platform::Of(world());
  engine::PreferenceStore* prefs = p ? p->prefs : nullptr;
  if (!prefs) return;
  for (const Key& k : kKeys) prefs->SetInt(k.name, this->*k.field);
}

void RemoteConfigControl::InitializeRemoteConfig() {
  // Loading comes first because the defaults below are copied from the fields.
  LoadData();
  RemoteConfigService::Defaults defaults;
  for (const Key& k : kKeys) defaults.emplace_back(std::string(k.name), this->*k.field);
  if (RemoteConfigService* service = Service()) service->SetDefaults(defaults);
  engine::log::Info("RemoteConfig configured and ready!");
  // Set before the fetch starts, because without a service FetchDataAsync completes, and runs
  // OnFetchDone, before it returns.
  isServiceInitialized_ = true;
  FetchDataAsync();
}

void RemoteConfigControl::FetchDataAsync() {
  engine::log::Info("Fetching data...");
  RemoteConfigService* service = Service();
  if (!service) {
    // No service behind the interface: the fetch faults at once.
    FetchComplete(FetchTaskResult::Faulted);
    return;
  }
  engine::Ref<RemoteConfigControl> self(this);
  // The callback holds a weak reference, so an answer that arrives after this component is gone is
  // dropped.
  service->Fetch(0.0, [self](FetchTaskResult task) {
    if (RemoteConfigControl* s = self.get()) s->FetchComplete(task);
  });
}

void RemoteConfigControl::FetchComplete(FetchTaskResult task) {
  // The task result only picks a log line. What happens next depends on the status in the
  // service's Info().
  switch (task) {
    case FetchTaskResult::Canceled:
      engine::log::Info("Fetch canceled.");
      break;
    case FetchTaskResult::Faulted:
      engine::log::Info("Fetch encountered an error.");
      break;
    case FetchTaskResult::Completed:
      engine::log::Info("Fetch completed successfully!");
      break;
  }
  RemoteConfigService* service = Service();
  ConfigInfo info;
  if (service) {
    info = service->Info();
  } else {
    // With no service the status is forced to Failure, which keeps the Success branch below from
    // using a null pointer.
    info.lastFetchStatus = LastFetchStatus::Failure;
    info.lastFetchFailureReason = FetchFailureReason::Error;
  }
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Pending:
      engine::log::Info("Latest Fetch call still pending.");
      break;
    case LastFetchStatus::Failure:
      switch (info.lastFetchFailureReason) {
        case FetchFailureReason::Throttled:
          engine::log::Info("Fetch throttled until " + info.throttledEndTime.ToGeneralString());
          break;
        case FetchFailureReason::Error:
          engine::log::Info("Fetch failed for unknown reason");
          break;
        case FetchFailureReason::Invalid:
          break;
      }
      break;
    case LastFetchStatus::Success:
      service->Activate();
      engine::log::Info("Remote data loaded and ready (last fetch time {}).",
                        info.fetchTime.ToGeneralString());
      RefrectProperties();
      break;
  }
  // Runs last, so after a success the callback finds the fields updated and stored, and
  // isDataFetched true.
  if (OnFetchDone) OnFetchDone();
}

void RemoteConfigControl::RefrectProperties() {
  RemoteConfigService* service = Service();
  for (const Key& k : kKeys) {
    if (!service) break;
    const double remote = service->GetDouble(k.name);
    // Each key is judged alone: an unusable number leaves that field as it was, and SaveData
    // writes the kept value along with the new ones.
    if (auto v = ToField(k.name, remote)) {
      this->*k.field = *v;
    } else {
      engine::log::Error("RemoteConfig: {} = {} is not a usable number; keeping {}", k.name, remote,
                         this->*k.field);
    }
  }
  SaveData();
  isDataFetched = true;
}

}  // namespace game
