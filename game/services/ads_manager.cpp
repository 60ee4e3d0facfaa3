/*
 * Drives the interstitial, rewarded and banner ads of one AdService and decides when a full-screen
 * ad may appear. Awake connects to the service and starts it; its initialized report connects the
 * handlers of each kind, asks for the first loads and starts the timed loop. A show request parks
 * its completion in a world value, and a later service report takes it out and runs it. Two flags
 * pace the ads: doneAdsInterval_ holds back interstitials until a real-time wait ends, and
 * canShowAppOpenAds holds back AppOpenAdManager while a request is open.
 */
#include "game/services/ads_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "game/platform/attribution.h"
#include "game/platform/deployment_settings.h"
#include "game/platform/platform.h"
#include "game/platform/toast.h"
#include "game/services/analytics_manager.h"
#include "game/services/app_open_ad_manager.h"
#include "game/services/game_time_scale.h"
#include "game/services/remote_config_control.h"

namespace game {

namespace {

// Without a Platform every setting is a default one. kNone is static because callers keep the
// returned reference past this call.
const DeploymentSettings& Settings(const engine::World& world) {
  static const DeploymentSettings kNone;
  const Platform* p = Platform::Of(world);
  return p ? p->Deployment() : kNone;
}

const std::string kRewardAd = "reward_ad";
const std::string kInterAd = "inter_ad";
const std::string kBannerAd = "banner_ad";
}  // namespace

void AdsManager::Reflect(engine::TypeBuilder<AdsManager>& t) {
  // Delayed calls find these by name.
  t.Method("LoadInterstitial", &AdsManager::LoadInterstitial)
      .Method("LoadRewardedAd", &AdsManager::LoadRewardedAd)
      .Method("DelayInitBanner", &AdsManager::DelayInitBanner)
      .Method("ShowBanner", &AdsManager::ShowBanner)
      .Method("HideBanner", &AdsManager::HideBanner)
      .Method("CheckResetAdsInterval", &AdsManager::CheckResetAdsInterval)
      .Method("StopCooldownAdsIngame", &AdsManager::StopCooldownAdsIngame)
      .Method("TryInitAndRequestAd", &AdsManager::TryInitAndRequestAd);
}

// --- services ----------------------------------------------------------------

AdService* AdsManager::Service() const {
  const Platform* p = Platform::Of(world());
  return p ? p->ads : nullptr;
}

const std::string& AdsManager::InterstitialAdUnitId() const {
  return Settings(world()).interstitialAdUnitId;
}

const std::string& AdsManager::RewardedAdUnitId() const {
  return Settings(world()).rewardedAdUnitId;
}

const std::string& AdsManager::BannerAdUnitId() const {
  return Settings(world()).bannerAdUnitId;
}

bool AdsManager::InterstitialReady() const {
  const AdService* s = Service();
  return s && s->IsInterstitialReady(InterstitialAdUnitId());
}

bool AdsManager::RewardedReady() const {
  const AdService* s = Service();
  return s && s->IsRewardedAdReady(RewardedAdUnitId());
}

void AdsManager::LogAdEvent(const std::string& eventName, const std::string& status,
                            const std::string& error) {
  if (AnalyticsManager* a = AnalyticsManager::instance()) a->LogAdsEvent(eventName, status, error);
}

void AdsManager::SendAttribution(const std::string& name) {
  const Platform* p = Platform::Of(world());
  if (p && p->attribution) p->attribution->SendEvent(name);
}

float AdsManager::RetryDelay(int attempt) {
  // The first failure waits 2 s, the third 8 s; from the sixth on it stays at 64 s, where an
  // uncapped tenth would wait 1024 s.
  return static_cast<float>(std::exp2(std::min(6, attempt)));
}

int AdsManager::RemoteValue(int RemoteConfigControl::*field, int creationValue, const char* key) {
  if (RemoteConfigControl* rc = RemoteConfigControl::instance()) return rc->*field;
  engine::log::Error("RemoteConfigControl missing: {} takes its built-in value {}", key, creationValue);
  return creationValue;
}

bool AdsManager::CheckInternet() const {
  const Platform* p = Platform::Of(world());
  // With no Platform to ask, the network counts as reachable.
  return !p || p->NetworkReachable();
}

void AdsManager::ShowMessage(const std::string& msg) {
  const Platform* p = Platform::Of(world());
  if (p && p->toast) {
    p->toast->Show(msg);
  } else {
    engine::log::Info(msg);
  }
}

// --- start-up ----------------------------------------------------------------

void AdsManager::Awake() {
  // A second AdsManager stops here, before it can connect to the service and handle each report
  // twice.
  if (!instance_.Claim(*this)) return;
  const Platform* p = Platform::Of(world());
  AppOpenAdManager& appOpen = AppOpenAdManager::Instance();
  // Bind must come before LoadAd, which does nothing without a service. Both run ahead of the
  // AdService check, so loading app-open ads does not depend on it.
  appOpen.Bind(p ? p->appOpenAds : nullptr, Settings(world()).appOpenAdUnitId);
  appOpen.LoadAd();
  waitRewarded = 0.2f;
  AdService* s = Service();
  if (!s) return;
  // Connected before Initialize, so that a report sent from inside that call is not missed.
  connections += s->onInitialized.Connect(this, &AdsManager::OnSdkInitialized);
  s->SetSdkKey(Settings(world()).adServiceKey);
  s->Initialize();
}

void AdsManager::OnDestroy() {
  // An object that lost the claim must not clear the slot or lift a freeze that belongs to the
  // live instance.
  if (instance_.get() != this) return;
  instance_.reset();
  // A frozen game must not outlive the facade that froze it.
  if (timedPending_) GameTimeScale::Release(world(), GameTimeScale::Reason::TimedInterstitial);
  timedPending_ = false;
}

void AdsManager::OnSdkInitialized() {
  engine::log::Info("Ads service initialized");
  // A second initialized report (after TryInitAndRequestAd) asks for the ads
  // again but must not subscribe every report twice.
  const bool first = !kindsSetUp_;
  kindsSetUp_ = true;
  if (first) {
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
  } else {
    LoadInterstitial();
    Invoke("LoadRewardedAd", 0.3f);
    Invoke("DelayInitBanner", 0.5f);
  }
  CooldownAdsIngame();
}

void AdsManager::InitializeInterstitialAds() {
  // Needs a service: OnSdkInitialized, the one caller, runs on a report from it. The same holds
  // for the rewarded and banner set-up.
  AdService& s = *Service();
  connections += s.onInterstitialLoaded.Connect(this, &AdsManager::OnInterstitialLoaded);
  connections += s.onInterstitialLoadFailed.Connect(this, &AdsManager::OnInterstitialLoadFailed);
  connections += s.onInterstitialDisplayed.Connect(this, &AdsManager::OnInterstitialDisplayed);
  connections += s.onInterstitialDisplayFailed.Connect(this, &AdsManager::OnInterstitialDisplayFailed);
  connections += s.onInterstitialClicked.Connect(this, &AdsManager::OnInterstitialClicked);
  connections += s.onInterstitialHidden.Connect(this, &AdsManager::OnInterstitialHidden);
  // Revenue reports are not used.
  LoadInterstitial();
}

void AdsManager::InitializeRewardedAds() {
  AdService& s = *Service();
  connections += s.onRewardedLoaded.Connect(this, &AdsManager::OnRewardedLoaded);
  connections += s.onRewardedLoadFailed.Connect(this, &AdsManager::OnRewardedLoadFailed);
  connections += s.onRewardedDisplayed.Connect(this, &AdsManager::OnRewardedDisplayed);
  connections += s.onRewardedDisplayFailed.Connect(this, &AdsManager::OnRewardedDisplayFailed);
  connections += s.onRewardedClicked.Connect(this, &AdsManager::OnRewardedClicked);
  connections += s.onRewardedHidden.Connect(this, &AdsManager::OnRewardedHidden);
  connections += s.onRewardedReceivedReward.Connect(this, &AdsManager::OnRewardedReceivedReward);
  Invoke("LoadRewardedAd", 0.3f);
}

void AdsManager::InitializeBannerAds() {
  AdService& s = *Service();
  connections += s.onBannerLoaded.Connect(this, &AdsManager::OnBannerLoaded);
  connections += s.onBannerLoadFailed.Connect(this, &AdsManager::OnBannerLoadFailed);
  Invoke("DelayInitBanner", 0.5f);
}

void AdsManager::TryInitAndRequestAd() {
  AdService* s = Service();
  if (!s) return;
  // If the service is still starting when Initialize returns, LoadRewardedAd does nothing and
  // LoadInterstitial queues a retry; OnSdkInitialized then asks for all kinds again.
  if (CheckInternet() && !s->IsInitialized()) s->Initialize();
  LoadRewardedAd();
  LoadInterstitial();
  DelayInitBanner();
}

// --- interstitials -----------------------------------------------------------

void AdsManager::LoadInterstitial() {
  engine::log::Info("Load Full Ads");
  AdService* s = Service();
  if (!s || !s->IsInitialized()) {
    // Shares its count with real load failures, and only a loaded ad clears it: two tries before
    // start-up and then one failed load make the next wait 2^3 = 8 s.
    interstitialRetryAttempt += 1;
    const float wait = RetryDelay(interstitialRetryAttempt);
    engine::log::Info("Load Full Ads - service not initialized - retry in {} s", wait);
    Invoke("LoadInterstitial", wait);
    return;
  }
  if (s->IsInterstitialReady(InterstitialAdUnitId())) {
    engine::log::Info("Load Full Ads - AdsIsReady - Not Load");
    return;
  }
  s->LoadInterstitial(InterstitialAdUnitId());
  tracking_timeLoadAds = static_cast<int>(world().time().time());
}

void AdsManager::OnInterstitialLoaded(const AdInfo&) {
  interstitialRetryAttempt = 0;
  LogAdEvent(kInterAd, "InterstitialAdLoadedEvent");
  // Both ends are cut to whole seconds: a request at 10.9 and a load at 11.1 report 1 s, one from
  // 10.1 to 10.9 reports 0.
  const int took = static_cast<int>(world().time().time()) - tracking_timeLoadAds;
  LogAdEvent(kInterAd, "InterstitialAdLoadedEvent_TimeLoad_" + std::to_string(took));
}

void AdsManager::OnInterstitialLoadFailed(const AdError&) {
  interstitialRetryAttempt += 1;
  Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt));
  LogAdEvent(kInterAd, "InterstitialAdLoadFailedEvent");
}

void AdsManager::ShowAdUnit(std::function<void()> actionDone, std::string position,
                            bool ignore_ads_interval) {
  // An empty completion is a caller's slip, not a reason to fail.
  if (!actionDone) actionDone = [] {};
  // Lowered first, so each way out must raise it: the two early completions do it here, a shown ad
  // in EndInterstitial.
  canShowAppOpenAds = false;
  forceAdsPosition = std::move(position);
  // A request inside the interval ends before the eligible event and is not counted there.
  // ignore_ads_interval skips only this check: an ad must still be ready, and showing it lowers
  // doneAdsInterval_ as usual.
  if (!doneAdsInterval_ && !ignore_ads_interval) {
    canShowAppOpenAds = true;
    engine::log::Info("miss time");
    actionDone();
    return;
  }
  SendAttribution("af_inters_ad_eligible");
  if (InterstitialReady()) {
    SendAttribution("af_inters_api_called");
    engine::log::Info("ad ready, show ad");
    // All state is set before ShowInterstitial, so a report sent from inside that call finds the
    // completion and the flags.
    doneAdsInterval_ = false;
    actionFullAds = std::move(actionDone);
    isAdsShowing_ = true;
    interstitialShown_ = true;
    Service()->ShowInterstitial(InterstitialAdUnitId());
    return;
  }
  canShowAppOpenAds = true;
  engine::log::Info("ad not ready");
  actionDone();
  LogAdEvent(kInterAd, CheckInternet() ? "InterstitialNotReady_InternetReady"
                                       : "InterstitialNotReady_InternetNotReady");
  LogAdEvent(kInterAd, "InterstitialNotReady");
}

void AdsManager::EndInterstitial() {
  interstitialOnScreen_ = false;
  // A shown ad that ends always starts the interval again, also when the
  // watchdog already ran its completion: otherwise the flag, lowered when the
  // ad was shown, would never rise again.
  const bool shown = interstitialShown_ || actionFullAds;
  interstitialShown_ = false;
  if (actionFullAds) {
    // Taken before it runs: the completion may ask for the next ad.
    auto done = std::move(actionFullAds.get());
    actionFullAds = nullptr;
    done();
  }
  if (shown) {
    doneAdsInterval_ = false;
    StartAdsIntervalWait();
  }
  canShowAppOpenAds = true;
  Invoke("LoadInterstitial", 0.5f);
}

void AdsManager::OnInterstitialHidden(const AdInfo&) {
  EndInterstitial();
  LogAdEvent(kInterAd, "InterstitialAdClosedEvent");
  LogAdEvent(kInterAd, "InterstitialAdClosedEvent_" + forceAdsPosition);
}

void AdsManager::OnInterstitialDisplayFailed(const AdError&) {
  EndInterstitial();
  LogAdEvent(kInterAd, "InterstitialAdShowFailedEvent");
}

void AdsManager::OnInterstitialClicked(const AdInfo&) {
  LogAdEvent(kInterAd, "InterstitialAdClickEvent");
  LogAdEvent(kInterAd, "InterstitialAdClickEvent_" + forceAdsPosition);
}

void AdsManager::OnInterstitialDisplayed(const AdInfo&) {
  // TimedInterstitialWatchdog reads this flag: while it is up, the freeze is not lifted.
  interstitialOnScreen_ = true;
  SendAttribution("af_inters_displayed");
}

// --- rewarded videos ---------------------------------------------------------

void AdsManager::LoadRewardedAd() {
  AdService* s = Service();
  // Queues no retry when the service is not initialized, unlike LoadInterstitial: the initialized
  // report brings the next request.
  if (s && s->IsInitialized()) s->LoadRewardedAd(RewardedAdUnitId());
}

void AdsManager::OnRewardedLoaded(const AdInfo&) {
  engine::log::Info("Rewarded ad loaded");
  rewardedRetryAttempt = 0;
  LogAdEvent(kRewardAd, "RewardedVideoAdLoadSuccessEvent");
}

void AdsManager::OnRewardedLoadFailed(const AdError&) {
  rewardedRetryAttempt += 1;
  Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt));
  LogAdEvent(kRewardAd, "RewardedVideoAdLoadFailedEvent");
}

// Does not look at doneAdsInterval_, so a rewarded video may start inside the interval. When none
// is ready the callback is dropped, where ShowAdUnit would run it.
void AdsManager::ShowRewardVideo(std::function<void()> actionDone, std::string position) {
  canShowAppOpenAds = false;
  rewardAdsPosition = std::move(position);
  SendAttribution("af_rewarded_ad_eligible");
  if (RewardedReady()) {
    SendAttribution("af_rewarded_api_called");
    actionRewarded = std::move(actionDone);
    isAdsShowing_ = true;
    Service()->ShowRewardedAd(RewardedAdUnitId());
    return;
  }
  canShowAppOpenAds = true;
  ShowMessage("Ads not ready yet!");
  if (!CheckInternet()) {
    ShowMessage("No internet connection!");
    LogAdEvent(kRewardAd, "RewardedVideoAdNotReady_InternetNotReady");
  } else {
    LogAdEvent(kRewardAd, "RewardedVideoAdNotReady_InternetReady");
  }
  LogAdEvent(kRewardAd, "RewardedVideoAdNotReady");
}

void AdsManager::OnRewardedDisplayed(const AdInfo&) {
  SendAttribution("af_rewarded_ad_displayed");
  Invoke("LoadRewardedAd", 0.5f);
  LogAdEvent(kRewardAd, "RewardedVideoAdDisplayedEvent");
}

void AdsManager::OnRewardedReceivedReward(const AdReward&) {
  // One reward per request: a second report without a new request pays nothing.
  if (actionRewarded) {
    auto reward = std::move(actionRewarded.get());
    actionRewarded = nullptr;
    StartCoroutine(RewardAfter(std::move(reward), waitRewarded));
  }
  // An earned reward also restarts the wait before the next interstitial; a video closed early
  // leaves the interval alone.
  doneAdsInterval_ = false;
  StartAdsIntervalWait();
  canShowAppOpenAds = true;
  LogAdEvent(kRewardAd, "RewardedVideoAdRewardedEvent");
  LogAdEvent(kRewardAd, "RewardedVideoAdRewardedEvent_" + rewardAdsPosition);
}

void AdsManager::OnRewardedHidden(const AdInfo&) {
  // actionRewarded stays in place, so a reward report that comes after the close still pays. After
  // an early close it waits unused until the next shown request overwrites it or a failed show
  // clears it.
  Invoke("LoadRewardedAd", 0.5f);
  canShowAppOpenAds = true;
  LogAdEvent(kRewardAd, "RewardedVideoAdDismissedEvent");
}

void AdsManager::OnRewardedDisplayFailed(const AdError&) {
  // No reward can come for an ad that never showed.
  actionRewarded = nullptr;
  Invoke("LoadRewardedAd", 0.5f);
  canShowAppOpenAds = true;
  LogAdEvent(kRewardAd, "RewardedVideoAdShowFailedEvent");
}

void AdsManager::OnRewardedClicked(const AdInfo&) {
  engine::log::Info("Rewarded ad clicked");
}

// Takes the callback by value: the coroutine must own it across the wait, because the caller's
// variable is gone by then. Real time lets it run even while game time is frozen.
engine::Task AdsManager::RewardAfter(std::function<void()> reward, double seconds) {
  co_await engine::WaitForSecondsRealtime(seconds);
  reward();
}

// --- banner ------------------------------------------------------------------

void AdsManager::DelayInitBanner() {
  // Also the retry after a failed load, so the whole set-up runs again and the width is taken from
  // the screen size at that moment.
  AdService* s = Service();
  if (!s) return;
  const std::string& unit = BannerAdUnitId();
  s->CreateBanner(unit, BannerPosition::BottomCenter);
  s->SetBannerExtraParameter(unit, "adaptive_banner", "false");
  s->SetBannerBackgroundColor(unit, engine::Color{0.f, 0.f, 0.f, 1.f});
  s->SetBannerWidth(unit, static_cast<float>(world().screenSize().x));
  s->ShowBanner(unit);
}

void AdsManager::OnBannerLoaded(const AdInfo&) {
  bannerRetryAttempt = 0;
  engine::log::Info("Banner Loaded");
  LogAdEvent(kBannerAd, "banner_loaded");
}

void AdsManager::OnBannerLoadFailed(const AdError& error) {
  bannerRetryAttempt += 1;
  Invoke("DelayInitBanner", RetryDelay(bannerRetryAttempt));
  LogAdEvent(kBannerAd, "banner_load_fail", error.message);
}

void AdsManager::ShowBanner() {
  if (AdService* s = Service()) s->ShowBanner(BannerAdUnitId());
}

void AdsManager::HideBanner() {
  if (AdService* s = Service()) s->HideBanner(BannerAdUnitId());
}

// --- interval ----------------------------------------------------------------

void AdsManager::StartAdsIntervalWait() {
  StartCoroutine(WaitEndAdsInterval(RemoteValue(&RemoteConfigControl::ads_interval,
                                                RemoteConfigControl::kCreationAdsInterval, "ads_interval")));
}

engine::Task AdsManager::WaitEndAdsInterval(double seconds) {
  // An interval of 0 (or less) ends at the next frame. One suspension point:
  // clang 14 (the browser build's) crashes splitting one in each branch.
  co_await (seconds > 0.0 ? engine::WaitForSecondsRealtime(seconds) : engine::NextFrame());
  doneAdsInterval_ = true;
}

void AdsManager::CheckResetAdsInterval() {
  // Both Show methods raise isAdsShowing_ and only this method lowers it, so one call after an ad
  // restarts the interval and further calls do nothing until the next ad.
  if (!isAdsShowing_) return;
  engine::log::Info("Reset AdsShowing");
  isAdsShowing_ = false;
  doneAdsInterval_ = false;
  StartAdsIntervalWait();
}

// --- timed interstitial ------------------------------------------------------

void AdsManager::CooldownAdsIngame() {
  // The old loop must go first, or two would count down the same cooldown_interval. The caller can
  // be that very loop, when ShowAdUnit runs its completion inside the call.
  if (loop_) StopCoroutine(loop_);
  loop_ = StartCoroutine(C_CooldownAdsIngame());
}

void AdsManager::StopCooldownAdsIngame() {
  if (loop_) StopCoroutine(loop_);
  loop_ = {};
}

// With ads_inters_loop at 60 and the default delay, the 59th tick leaves 1 and raises the warning
// if an ad is ready; the 60th leaves 0 and asks for the ad, ready or not. A start of 1 gives no
// warning; a start of 0 goes to -1 and asks for none.
engine::Task AdsManager::C_CooldownAdsIngame() {
  cooldown_interval = RemoteValue(&RemoteConfigControl::ads_inters_loop,
                                  RemoteConfigControl::kCreationAdsIntersLoop, "ads_inters_loop");
  for (;;) {
    co_await engine::WaitForSeconds(delay);
    cooldown_interval -= 1;
    if (cooldown_interval == 1 && InterstitialReady()) {
      engine::log::Error("======Annoying ads will be shown after 3s");
      actionIngameAnoyingAds.Raise(true);
    }
    if (cooldown_interval == 0) {
      // Hold, serial, pending flag and watchdog must all stand before ShowAdUnit: with no ad ready
      // or the interval still running, the completion runs inside that call and undoes them.
      GameTimeScale::Hold(world(), GameTimeScale::Reason::TimedInterstitial);
      const std::uint64_t serial = ++timedSerial_;
      timedPending_ = true;
      // A report that never comes must not freeze the game for good.
      watchdog_ = StartCoroutine(TimedInterstitialWatchdog(serial));
      // The completion is kept in actionFullAds, outside this object, so it holds a Ref and checks
      // it, not a bare this.
      engine::Ref<AdsManager> self(this);
      ShowAdUnit(
          [self, serial] {
            if (AdsManager* s = self.get()) s->OnTimedInterstitialDone(serial);
          },
          "anoying_ads", false);
    }
  }
}

void AdsManager::OnTimedInterstitialDone(std::uint64_t serial) {
  // Lets one completion through per timed ad. After the watchdog has closed number 1, a late call
  // with 1 finds nothing pending or a newer serial, and cannot lift the freeze of number 2.
  if (!timedPending_ || serial != timedSerial_) return;
  timedPending_ = false;
  if (watchdog_) StopCoroutine(watchdog_);
  watchdog_ = {};
  GameTimeScale::Release(world(), GameTimeScale::Reason::TimedInterstitial);
  CooldownAdsIngame();
  actionIngameAnoyingAds.Raise(false);
}

engine::Task AdsManager::TimedInterstitialWatchdog(std::uint64_t serial) {
  // An ad on screen is the player's to close: play stays frozen under it, and
  // the watch goes on for the close report.
  do {
    // Real time, as game time is frozen. With no display report play resumes after 90 s; an ad
    // displayed at 5 s and closed at 100 s passes the check at 90 s, and its completion stops this
    // coroutine at 100 s.
    co_await engine::WaitForSecondsRealtime(kTimedInterstitialWatchdogSeconds);
    if (!timedPending_ || serial != timedSerial_) co_return;
  } while (interstitialOnScreen_);
  engine::log::Error("The timed interstitial sent no report in {} s: play resumes without it",
                     kTimedInterstitialWatchdogSeconds);
  // A late report then finds no completion to run a second time.
  actionFullAds = nullptr;
  // Emptied before OnTimedInterstitialDone, which would otherwise stop the coroutine it is called
  // from.
  watchdog_ = {};
  // The ad counts as ended: the interval starts again from now (a late close
  // report starts it once more).
  doneAdsInterval_ = false;
  StartAdsIntervalWait();
  OnTimedInterstitialDone(serial);
}

// --- app-open ads ------------------------------------------------------------

void AdsManager::OnApplicationPause(bool pauseStatus) {
  // Acts on the return to the game, not on leaving it. canShowAppOpenAds starts false and in this
  // class rises only when a full-screen request ends, so a return before the first request shows
  // nothing.
  if (instance_.get() != this || pauseStatus || !canShowAppOpenAds) return;
  AppOpenAdManager::Instance().ShowAdIfAvailable([] {});
}

}  // namespace game
