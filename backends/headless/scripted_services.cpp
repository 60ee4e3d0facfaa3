/*
 * Records what the game asks of its platform services and leaves the answers to the test. Ad
 * requests add a line to a call log, while app-open loads, config fetches and dependency checks
 * queue their callbacks. Report methods then raise events, and Complete or Fail methods run the
 * oldest callback. State a query can read, such as ad readiness or the fetch record, changes
 * before the event or callback, so a handler sees the new state.
 */
#include "backends/headless/scripted_services.h"

#include <cmath>
#include <stdexcept>

namespace backends::headless {

// --- clock -------------------------------------------------------------------

SteppableClock::SteppableClock()
    : now_(*engine::DateTime::FromParts(2026, 3, 14, 9, 30, 0, 0, engine::DateTimeKind::Local, 60)) {}

engine::DateTime SteppableClock::UtcNow() const {
  // Same instant with the offset taken out: the default clock, 09:30 at 60 minutes ahead, gives
  // 08:30 UTC.
  return engine::DateTime(now_.UtcTicks(), engine::DateTimeKind::Utc);
}

void SteppableClock::SetWallClock(engine::DateTime wallClock) {
  // Without a zone, the offset now_ has at this point is kept, so a clock 60 minutes ahead that is
  // told 12:00 lands on 11:00 UTC. With a zone, the zone's rules pick the offset for the new
  // reading.
  now_ = zone_ ? zone_->AtLocal(wallClock) : game::FixedOffsetZone(now_.OffsetMinutes()).AtLocal(wallClock);
}

void SteppableClock::AdvanceSeconds(double seconds) {
  // Rounds to the nearest whole tick instead of cutting off, so a product that lands just under a
  // whole number doesn't lose a tick. A negative value moves the clock back.
  Advance(engine::DateTime::Duration(static_cast<std::int64_t>(
      std::llround(seconds * static_cast<double>(engine::DateTime::kTicksPerSecond)))));
}

// --- ads ---------------------------------------------------------------------

void ScriptedAdService::SetSdkKey(const std::string& key) {
  sdkKey = key;
  calls.push_back("SetSdkKey");
}

void ScriptedAdService::Initialize() {
  calls.push_back("Initialize");
}

void ScriptedAdService::LoadInterstitial(const std::string& adUnitId) {
  // Kept for the Report methods, which take no unit: their AdInfo names the unit of the latest
  // load, not the one passed to a show call.
  interstitialUnit_ = adUnitId;
  calls.push_back("LoadInterstitial " + adUnitId);
}

void ScriptedAdService::ShowInterstitial(const std::string& adUnitId) {
  // A show uses up the ad; ReportInterstitialLoaded makes one ready again. The displayed and
  // hidden events must be reported separately.
  interstitialReady = false;
  calls.push_back("ShowInterstitial " + adUnitId);
}

void ScriptedAdService::LoadRewardedAd(const std::string& adUnitId) {
  rewardedUnit_ = adUnitId;
  calls.push_back("LoadRewardedAd " + adUnitId);
}

void ScriptedAdService::ShowRewardedAd(const std::string& adUnitId) {
  rewardedReady = false;
  calls.push_back("ShowRewardedAd " + adUnitId);
}

void ScriptedAdService::CreateBanner(const std::string& adUnitId, game::BannerPosition position) {
  bannerUnit_ = adUnitId;
  calls.push_back(std::string("CreateBanner ") + adUnitId +
                  (position == game::BannerPosition::BottomCenter ? " BottomCenter" : " TopCenter"));
}

void ScriptedAdService::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                                const std::string& value) {
  // Keyed by parameter name alone: a second value for a key replaces the first here, while calls
  // keeps both lines.
  bannerParameters[key] = value;
  calls.push_back("SetBannerExtraParameter " + adUnitId + " " + key + "=" + value);
}

void ScriptedAdService::SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) {
  bannerColor = color;
  calls.push_back("SetBannerBackgroundColor " + adUnitId);
}

void ScriptedAdService::SetBannerWidth(const std::string& adUnitId, float width) {
  bannerWidth = width;
  calls.push_back("SetBannerWidth " + adUnitId);
}

void ScriptedAdService::ShowBanner(const std::string& adUnitId) {
  bannerVisible = true;
  calls.push_back("ShowBanner " + adUnitId);
}

void ScriptedAdService::HideBanner(const std::string& adUnitId) {
  bannerVisible = false;
  calls.push_back("HideBanner " + adUnitId);
}

int ScriptedAdService::Count(std::string_view prefix) const {
  int n = 0;
  // Each match adds 1. Count("SetBanner") takes in parameter, colour and width calls alike, so
  // counting one kind needs the longer "SetBannerWidth". An empty prefix counts every line.
  for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
  return n;
}

void ScriptedAdService::ReportInitialized() {
  // Set before the event so that a handler asking IsInitialized gets true.
  initialized = true;
  onInitialized.Raise();
}
void ScriptedAdService::ReportInterstitialLoaded() {
  interstitialReady = true;
  onInterstitialLoaded.Raise(Info(interstitialUnit_));
}
void ScriptedAdService::ReportInterstitialLoadFailed(const std::string& message) {
  interstitialReady = false;
  onInterstitialLoadFailed.Raise(game::AdError{204, message});
}
void ScriptedAdService::ReportInterstitialDisplayed() {
  onInterstitialDisplayed.Raise(Info(interstitialUnit_));
}
void ScriptedAdService::ReportInterstitialDisplayFailed(const std::string& message) {
  onInterstitialDisplayFailed.Raise(game::AdError{-1, message});
}
void ScriptedAdService::ReportInterstitialClicked() {
  onInterstitialClicked.Raise(Info(interstitialUnit_));
}
void ScriptedAdService::ReportInterstitialHidden() {
  onInterstitialHidden.Raise(Info(interstitialUnit_));
}
void ScriptedAdService::ReportRewardedLoaded() {
  rewardedReady = true;
  onRewardedLoaded.Raise(Info(rewardedUnit_));
}
void ScriptedAdService::ReportRewardedLoadFailed(const std::string& message) {
  rewardedReady = false;
  onRewardedLoadFailed.Raise(game::AdError{204, message});
}
void ScriptedAdService::ReportRewardedDisplayed() {
  onRewardedDisplayed.Raise(Info(rewardedUnit_));
}
void ScriptedAdService::ReportRewardedDisplayFailed(const std::string& message) {
  onRewardedDisplayFailed.Raise(game::AdError{-1, message});
}
void ScriptedAdService::ReportRewardedClicked() {
  onRewardedClicked.Raise(Info(rewardedUnit_));
}
void ScriptedAdService::ReportRewardedHidden() {
  onRewardedHidden.Raise(Info(rewardedUnit_));
}
void ScriptedAdService::ReportRewardedReward() {
  // Raised apart from the hidden event, so a test can deliver the two in either order or leave the
  // reward out.
  onRewardedReceivedReward.Raise(game::AdReward{"coins", 1});
}
void ScriptedAdService::ReportBannerLoaded() {
  onBannerLoaded.Raise(Info(bannerUnit_));
}
void ScriptedAdService::ReportBannerLoadFailed(const std::string& message) {
  onBannerLoadFailed.Raise(game::AdError{204, message});
}

// --- app-open ads ------------------------------------------------------------

void ScriptedAppOpenAdService::Load(const std::string& adUnitId, game::ScreenOrientation orientation,
                                    LoadDone done) {
  units.push_back(adUnitId);
  orientations.push_back(orientation);
  pending_.push_back(std::move(done));
}

std::shared_ptr<ScriptedAppOpenAd> ScriptedAppOpenAdService::CompleteLoad() {
  if (pending_.empty()) return nullptr;
  LoadDone done = std::move(pending_.front());
  // Taken off the queue before the callback runs: if done calls Load again, the new request joins
  // pending_ without disturbing the one being answered.
  pending_.erase(pending_.begin());
  auto ad = std::make_shared<ScriptedAppOpenAd>();
  done(ad, nullptr);
  return ad;
}

void ScriptedAppOpenAdService::FailLoad(const std::string& message) {
  if (pending_.empty()) return;
  LoadDone done = std::move(pending_.front());
  pending_.erase(pending_.begin());
  // A local, so the pointer is good only while done runs; a callback that needs the error later
  // has to copy it.
  const game::AdError error{3, message};
  done(nullptr, &error);
}

// --- analytics and attribution -----------------------------------------------

void RecordingAnalytics::LogEvent(const std::string& name,
                                  const std::vector<game::AnalyticsParameter>& parameters) {
  // Thrown before anything is stored, so a failing call leaves events as it was.
  if (!failWith.empty()) throw std::runtime_error(failWith);
  events.push_back({name, parameters});
}

void RecordingAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  if (!failWith.empty()) throw std::runtime_error(failWith);
  userProperties.push_back({name, value});
}

std::vector<std::string> RecordingAnalytics::Lines() const {
  std::vector<std::string> out;
  for (const Event& e : events) {
    std::string line = e.name;
    if (!e.parameters.empty()) {
      line += '(';
      // The separator goes before each parameter but the first: a=1 and b=2 on event "e" give
      // "e(a=1, b=2)".
      for (size_t i = 0; i < e.parameters.size(); ++i)
        line += (i ? ", " : "") + e.parameters[i].name + "=" + e.parameters[i].value;
      line += ')';
    }
    out.push_back(std::move(line));
  }
  return out;
}

// --- remote configuration ----------------------------------------------------

void ScriptedRemoteConfig::SetDefaults(const Defaults& d) {
  defaults = d;
}

void ScriptedRemoteConfig::Fetch(double cacheExpirationSeconds,
                                 std::function<void(game::FetchTaskResult)> done) {
  expiries.push_back(cacheExpirationSeconds);
  info.lastFetchStatus = game::LastFetchStatus::Pending;
  pending_.push_back(std::move(done));
}

void ScriptedRemoteConfig::CompleteFetch(game::FetchTaskResult result, game::ConfigInfo newInfo) {
  if (pending_.empty()) return;
  auto done = std::move(pending_.front());
  pending_.erase(pending_.begin());
  info = newInfo;
  // The status in newInfo decides, not result. The copy freezes remote as it is now; later edits
  // to it wait for another successful fetch.
  if (info.lastFetchStatus == game::LastFetchStatus::Success) fetched_ = remote;
  done(result);
}

void ScriptedRemoteConfig::Activate() {
  ++activations;
  // Replaces the whole set, so a key gone from the last fetch falls back to its default. With a
  // default of 1 and a remote value of 2, GetDouble gives 1 until a successful CompleteFetch and
  // then Activate have run, and 2 after.
  active_ = fetched_;
}

double ScriptedRemoteConfig::GetDouble(std::string_view key) const {
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  for (const auto& [k, v] : defaults)
    if (k == key) return static_cast<double>(v);
  return 0.0;
}

// --- dependencies ------------------------------------------------------------

void ScriptedDependencies::Complete(game::DependencyStatus status) {
  if (pending_.empty()) return;
  auto done = std::move(pending_.front());
  // Removed first so that done may start another Check; checks() still counts the answered one.
  pending_.erase(pending_.begin());
  done(status);
}

// --- notifications -----------------------------------------------------------

void ScriptedNotifications::Initialize(const std::vector<game::NotificationChannel>& list) {
  channels = list;
  calls.push_back("Initialize " + std::to_string(list.size()));
}

int ScriptedNotifications::Schedule(const game::LocalNotification& notification) {
  // Refusal comes before an id is taken or the call logged: after id 1 and a refusal, the next
  // success gets id 2.
  if (refuse && refuse(notification)) throw std::runtime_error("refused \"" + notification.title + "\"");
  const int id = nextId_++;
  pending.push_back({id, notification});
  calls.push_back("Schedule " + std::to_string(id));
  return id;
}

void ScriptedNotifications::CancelAllPending() {
  pending.clear();
  calls.push_back("CancelAllPending");
}

void ScriptedNotifications::CancelPending(int id) {
  // An unknown id removes nothing, but the call is still logged.
  std::erase_if(pending, [id](const Pending& p) { return p.id == id; });
  calls.push_back("CancelPending " + std::to_string(id));
}

void ScriptedNotifications::ClearDisplayed() {
  calls.push_back("ClearDisplayed");
}

// --- all of them -------------------------------------------------------------

ScriptedServices::ScriptedServices() {
  deployment.adServiceKey = std::string(86, 'k');
  deployment.interstitialAdUnitId = "1111111111111111";
  deployment.rewardedAdUnitId = "2222222222222222";
  deployment.bannerAdUnitId = "3333333333333333";
  deployment.appOpenAdUnitId = "app-open-unit";
  deployment.attributionDevKey = "devkey";
  deployment.appId = "com.example.tidyshelf";
  deployment.storePageLink = "https://example.com/tidyshelf";
}

void ScriptedServices::Install(game::Platform& p) {
  // The platform gets the addresses of this object's members, so the object must stay in place and
  // outlive the platform's use of them.
  p.clock = &clock;
  p.toast = &toast;
  p.reachability = &reachability;
  p.ads = &ads;
  p.appOpenAds = &appOpenAds;
  p.attribution = &attribution;
  p.analytics = &analytics;
  p.remoteConfig = &remoteConfig;
  p.dependencies = &dependencies;
  p.social = &social;
  p.urlOpener = &urlOpener;
  p.notifications = &notifications;
  p.deployment = &deployment;
}

}  // namespace backends::headless
