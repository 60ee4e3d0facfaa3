#include "game/services/ads_manager.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "game/services/ads_controller.h"
#include "game/services/app_open_ad_manager.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

// Frames of an exact binary length, so that timers land on frame boundaries.
constexpr float kDt = 0.25f;

// Adds time measurement and record handling to the services fixture; the parameterised suites and
// the app-open fixture below derive from it.
class AdsManagerTest : public ServicesFixture {
 protected:
  // Steps until `done` holds (at most `limit` seconds); the seconds it took.
  double SecondsUntil(const std::function<bool()>& done, double limit = 200.0, float dt = kDt) {
    // The condition is tested before the first frame, so one that already holds gives 0. A
    // condition that never holds gives about `limit`, which then fails the caller's comparison
    // instead of hanging the test. Callers compare the result with ==, which works because sums of
    // 0.25 or 0.5 are exact in binary; a dt such as 0.1 would break them.
    double t = 0.0;
    while (!done() && t < limit) {
      Frame(dt);
      t += dt;
    }
    return t;
  }
  std::vector<std::string> AnalyticsLines() const { return services.analytics.Lines(); }
  // Empties the recordings but leaves the state alone: loaded ads stay loaded and the chosen
  // reachability stays set. Call counts start from zero again, so later Count() expectations
  // exclude the start-up loads.
  void ClearRecords() {
    services.analytics.events.clear();
    services.attribution.events.clear();
    services.toast.messages.clear();
    services.ads.calls.clear();
  }
  // Builds a line in the format of the analytics recorder; `status` lands in the placement slot.
  // Ev("banner_ad", "banner_load_fail", "timeout") gives "banner_ad(placement=banner_load_fail,
  // error=timeout)", and without an error the text after "error=" stays empty.
  static std::string Ev(const std::string& name, const std::string& status, const std::string& error = "") {
    return name + "(placement=" + status + ", error=" + error + ")";
  }
};

TEST_F(AdsManagerTest, StartUpKeysTheServiceAndAsksForEveryKindInTurn) {
  AddRemoteConfig();
  AddAds();
  // Nothing is loaded yet: the loads wait for the service to report that it is initialized.
  EXPECT_EQ(services.ads.calls, (std::vector<std::string>{"SetSdkKey", "Initialize"}));
  EXPECT_EQ(services.ads.sdkKey, services.deployment.adServiceKey);
  EXPECT_EQ(services.appOpenAds.units, std::vector<std::string>{"app-open-unit"});
  EXPECT_EQ(services.appOpenAds.orientations, std::vector<ScreenOrientation>{ScreenOrientation::Portrait});

  services.ads.calls.clear();
  services.ads.ReportInitialized();
  EXPECT_EQ(services.ads.calls, std::vector<std::string>{"LoadInterstitial 1111111111111111"});
  // One frame of 0.25 s, still short of the 0.3 s delay.
  Seconds(0.25, kDt);
  EXPECT_EQ(services.ads.Count("LoadRewardedAd"), 0) << "the rewarded load waits 0.3 s";
  // Two more frames bring the total to 0.75 s, past the rewarded load and the banner set-up. The
  // list is compared whole, so an extra call or a changed order fails too. The banner calls start
  // with CreateBanner because the others act on the banner it makes.
  Seconds(0.5, kDt);
  EXPECT_EQ(services.ads.calls, (std::vector<std::string>{
                                    "LoadInterstitial 1111111111111111",
                                    "LoadRewardedAd 2222222222222222",
                                    "CreateBanner 3333333333333333 BottomCenter",
                                    "SetBannerExtraParameter 3333333333333333 adaptive_banner=false",
                                    "SetBannerBackgroundColor 3333333333333333",
                                    "SetBannerWidth 3333333333333333",
                                    "ShowBanner 3333333333333333",
                                }));
  EXPECT_EQ(services.ads.bannerColor, (engine::Color{0.f, 0.f, 0.f, 1.f}));
  EXPECT_EQ(services.ads.bannerWidth, static_cast<float>(world.screenSize().x));
  EXPECT_TRUE(AdsManager::instance()->cooldownRunning());
}

TEST_F(AdsManagerTest, ASecondFacadeDestroysItselfAndTheFirstSurvivesSceneChanges) {
  auto* first = AddInitializedAds();
  // Held through an engine reference, which turns false once the object is destroyed; a raw
  // pointer would dangle after the frame.
  engine::Ref<AdsManager> second(Add<AdsManager>("Ads2"));
  Frame();
  EXPECT_FALSE(second);
  // The duplicate must go before it starts the service a second time.
  EXPECT_EQ(services.ads.Count("Initialize"), 1);
  // The new scene holds one unrelated object, so the facade can be found afterwards only if it
  // outlived the scene change.
  world.SetBuildList({[](engine::World& w) { w.CreateObject("Fresh"); }});
  world.LoadSceneNow(0);
  EXPECT_EQ(AdsManager::instance(), first);
}

// --- loading with back-off ---------------------------------------------------

struct BackoffCase {
  const char* name;
  // Must match the name that the service records, since the test counts calls by it.
  const char* load;  // the call that a retry makes
  // Pointers to members let one test body play the failure and success reports of three ad kinds.
  void (backends::headless::ScriptedAdService::*fail)(const std::string&);
  void (backends::headless::ScriptedAdService::*succeed)();
};

class BackoffTest : public AdsManagerTest, public ::testing::WithParamInterface<BackoffCase> {};

TEST_P(BackoffTest, FailedLoadsRetryAfterDoublingDelaysUpTo64AndASuccessStartsAgain) {
  const BackoffCase& c = GetParam();
  AddInitializedAds();
  // Without this wait the delayed first rewarded load and CreateBanner would fall inside the first
  // measurement and pass for retries.
  Seconds(1.0, kDt);  // the first rewarded load and banner set-up have run
  std::vector<double> waits;
  // No success comes between the failures, so the delay keeps growing: failure n waits 2^n
  // seconds, up to 64.
  for (int i = 0; i < 7; ++i) {
    (services.ads.*c.fail)("no fill");
    // Read after the failure report, so that the measured time runs from the report to the delayed
    // retry.
    const int before = services.ads.Count(c.load);
    waits.push_back(SecondsUntil([&] { return services.ads.Count(c.load) > before; }));
  }
  // Failure 1 waits 2 s, failure 6 waits 2^6 = 64 s, and failure 7 would wait 128 s but is held at
  // 64. The 200 s limit of SecondsUntil leaves room for the longest wait.
  EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
  (services.ads.*c.succeed)();
  (services.ads.*c.fail)("no fill");
  const int before = services.ads.Count(c.load);
  // The success cleared the count, so the next failure waits 2^1 = 2 s again and not 64.
  EXPECT_EQ(SecondsUntil([&] { return services.ads.Count(c.load) > before; }), 2.0);
}

// A banner has no load call of its own here: its retry shows up as another CreateBanner. The name
// field becomes the suffix of the test name, so it has to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BackoffTest,
    ::testing::Values(BackoffCase{"Interstitial", "LoadInterstitial",
                                  &backends::headless::ScriptedAdService::ReportInterstitialLoadFailed,
                                  &backends::headless::ScriptedAdService::ReportInterstitialLoaded},
                      BackoffCase{"Rewarded", "LoadRewardedAd",
                                  &backends::headless::ScriptedAdService::ReportRewardedLoadFailed,
                                  &backends::headless::ScriptedAdService::ReportRewardedLoaded},
                      BackoffCase{"Banner", "CreateBanner",
                                  &backends::headless::ScriptedAdService::ReportBannerLoadFailed,
                                  &backends::headless::ScriptedAdService::ReportBannerLoaded}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, InterstitialLoadsBeforeInitializationRetryWithBackOffWithoutAskingTheService) {
  AddRemoteConfig();
  auto* ads = AddAds();
  engine::LogCapture log;
  // The service has not reported its initialization, so this call can do no more than schedule a
  // retry.
  ads->LoadInterstitial();
  std::vector<double> waits;
  for (int i = 0; i < 3; ++i) {
    // No service call exists to count here, so the retry counter marks the moments: a retry that
    // still finds the service uninitialized raises it and doubles the next delay.
    const int attempts = ads->interstitialRetryAttempt;
    waits.push_back(SecondsUntil([&] { return ads->interstitialRetryAttempt > attempts; }));
  }
  EXPECT_EQ(waits, (std::vector<double>{2, 4, 8}));
  // The three retries all stopped at the initialization check.
  EXPECT_EQ(services.ads.Count("LoadInterstitial"), 0);
  EXPECT_TRUE(log.Contains("Load Full Ads - service not initialized - retry in 2 s"));
}

TEST_F(AdsManagerTest, AReadyInterstitialIsNotLoadedAgain) {
  auto* ads = AddInitializedAds();
  services.ads.ReportInterstitialLoaded();
  engine::LogCapture log;
  // The ready ad ends the call early, after the second log line.
  ads->LoadInterstitial();
  EXPECT_EQ(log.infos(),
            (std::vector<std::string>{"Load Full Ads", "Load Full Ads - AdsIsReady - Not Load"}));
  // The single load is the one from start-up.
  EXPECT_EQ(services.ads.Count("LoadInterstitial"), 1);
}

TEST_F(AdsManagerTest, LoadReportsSendTheirEventsAndTheBannerLineNamesNoUnit) {
  AddInitializedAds();
  // The wait shows up in the event name below: the interstitial was requested at start-up and
  // arrives 3 s later, hence "TimeLoad_3".
  Seconds(3.0, kDt);
  engine::LogCapture log;
  services.ads.ReportInterstitialLoaded();
  services.ads.ReportRewardedLoaded();
  services.ads.ReportBannerLoaded();
  services.ads.ReportBannerLoadFailed("timeout");
  // The records were not cleared beforehand, so the list also shows that start-up and the three
  // seconds of waiting sent no analytics events.
  EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{
                                  Ev("inter_ad", "InterstitialAdLoadedEvent"),
                                  Ev("inter_ad", "InterstitialAdLoadedEvent_TimeLoad_3"),
                                  Ev("reward_ad", "RewardedVideoAdLoadSuccessEvent"),
                                  Ev("banner_ad", "banner_loaded"),
                                  Ev("banner_ad", "banner_load_fail", "timeout"),
                              }));
  EXPECT_TRUE(log.Contains("Rewarded ad loaded"));
  EXPECT_TRUE(log.Contains("Banner Loaded"));
  // Ad unit ids must stay out of the log, so a new log line for the banner may not print its unit.
  EXPECT_FALSE(log.Contains(services.deployment.bannerAdUnitId));
}

// --- rewarded videos ---------------------------------------------------------

struct NotReadyCase {
  const char* name;
  NetworkReachability network;
  // Expected messages in the order shown; the general one comes first.
  std::vector<std::string> toasts;
  // Expected analytics lines: the one that names the network state precedes the general one.
  std::vector<std::string> events;
};

class RewardedNotReadyTest : public AdsManagerTest, public ::testing::WithParamInterface<NotReadyCase> {};

TEST_P(RewardedNotReadyTest, ToastsAndReportsAndGrantsNothing) {
  const NotReadyCase& c = GetParam();
  auto* ads = AddInitializedAds();
  Seconds(1.0, kDt);
  // Set after start-up, so the network state is read when the video is requested.
  services.reachability.state = c.network;
  ClearRecords();
  int rewards = 0;
  ads->ShowRewardVideo([&] { ++rewards; }, "unlock_basket");
  // Long enough for a delayed reward or a delayed load to appear if the request had wrongly
  // started one.
  Seconds(2.0, kDt);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(services.toast.messages, c.toasts);
  EXPECT_EQ(AnalyticsLines(), c.events);
  // The request counts as eligible before readiness is checked; "af_rewarded_api_called" is absent
  // because no show call followed.
  EXPECT_EQ(services.attribution.events, std::vector<std::string>{"af_rewarded_ad_eligible"});
  EXPECT_EQ(services.ads.Count("LoadRewardedAd"), 0) << "no load is requested here";
  // A request that fails at once must not leave app-open ads blocked.
  EXPECT_TRUE(ads->canShowAppOpenAds);
  EXPECT_EQ(AdsManager::rewardAdsPosition, "unlock_basket");
}

// The offline row differs by one more toast and by the network part of the first event. Its braces
// fill NotReadyCase by position, so a new field in the middle of the struct shifts the values.
INSTANTIATE_TEST_SUITE_P(
    Network, RewardedNotReadyTest,
    ::testing::Values(NotReadyCase{"Online",
                                   NetworkReachability::ReachableViaCarrierDataNetwork,
                                   {"Ads not ready yet!"},
                                   {"reward_ad(placement=RewardedVideoAdNotReady_InternetReady, error=)",
                                    "reward_ad(placement=RewardedVideoAdNotReady, error=)"}},
                      NotReadyCase{"Offline",
                                   NetworkReachability::NotReachable,
                                   {"Ads not ready yet!", "No internet connection!"},
                                   {"reward_ad(placement=RewardedVideoAdNotReady_InternetNotReady, error=)",
                                    "reward_ad(placement=RewardedVideoAdNotReady, error=)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, ARewardedVideoPaysOnce0Point2RealSecondsAfterTheRewardInTheReportsOrder) {
  auto* ads = AddInitializedAds();
  Seconds(1.0, kDt);
  services.ads.ReportRewardedLoaded();
  ClearRecords();
  int rewards = 0;
  ads->ShowRewardVideo([&] { ++rewards; }, "collect_x3");
  EXPECT_EQ(services.ads.calls, std::vector<std::string>{"ShowRewardedAd 2222222222222222"});
  // From the show call on, app-open ads are held back, even before the service reports the video
  // on screen.
  EXPECT_FALSE(ads->canShowAppOpenAds);
  EXPECT_TRUE(ads->isAdsShowing());
  services.ads.ReportRewardedDisplayed();
  services.ads.ReportRewardedClicked();
  // The reward delay runs in real time: it ends while play is frozen.
  world.time().setTimeScale(0.f);
  services.ads.ReportRewardedReward();
  // 1/64 s is exact in binary and fine enough to bracket the delay: 12 frames give 0.1875 s, below
  // 0.2, and the 13th gives 0.203 s.
  const float dt = 1.f / 64.f;
  Frames(12, dt);  // 0.1875 s
  EXPECT_EQ(rewards, 0);
  Frame(dt);  // 0.203 s
  EXPECT_EQ(rewards, 1);
  // The service reports the reward a second time: one request, one reward.
  services.ads.ReportRewardedReward();
  services.ads.ReportRewardedHidden();
  // 30 frames are about 0.47 s, more than twice the reward delay, so a second payment would have
  // arrived by now.
  Frames(30, dt);
  EXPECT_EQ(rewards, 1);
  // Normal speed again for the last second, in which the reload after the close has to happen.
  world.time().setTimeScale(1.f);
  Seconds(1.0, kDt);
  EXPECT_EQ(services.attribution.events,
            (std::vector<std::string>{"af_rewarded_ad_eligible", "af_rewarded_api_called",
                                      "af_rewarded_ad_displayed"}));
  // The reported reward is logged twice although it is paid once: the guard covers the callback,
  // not the events. The click leaves no line.
  EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{
                                  Ev("reward_ad", "RewardedVideoAdDisplayedEvent"),
                                  Ev("reward_ad", "RewardedVideoAdRewardedEvent"),
                                  Ev("reward_ad", "RewardedVideoAdRewardedEvent_collect_x3"),
                                  Ev("reward_ad", "RewardedVideoAdRewardedEvent"),
                                  Ev("reward_ad", "RewardedVideoAdRewardedEvent_collect_x3"),
                                  Ev("reward_ad", "RewardedVideoAdDismissedEvent"),
                              }));
  EXPECT_TRUE(ads->canShowAppOpenAds);
  EXPECT_EQ(services.ads.Count("LoadRewardedAd"), 2) << "after the display and after the close, 0.5 s later";
}

TEST_F(AdsManagerTest, ARewardedVideoClosedEarlyOrFailingToShowPaysNothing) {
  auto* ads = AddInitializedAds();
  int rewards = 0;
  services.ads.ReportRewardedLoaded();
  ads->ShowRewardVideo([&] { ++rewards; }, "shop_toy");
  services.ads.ReportRewardedDisplayed();
  // Hidden without a reward report means that the player left early, so the pending callback must
  // not run.
  services.ads.ReportRewardedHidden();
  services.ads.ReportRewardedLoaded();
  // Adds 10 instead of 1, so a wrong total tells which of the two requests was paid.
  ads->ShowRewardVideo([&] { rewards += 10; }, "shop_toy");
  services.ads.ReportRewardedDisplayFailed();
  // The failure must already have dropped the callback, or this report would still pay.
  services.ads.ReportRewardedReward();  // a stray report after the failure
  // Outlasts the 0.2 s reward delay; checking at once would pass even if a payment were on its
  // way.
  Seconds(1.0, kDt);
  EXPECT_EQ(rewards, 0);
  const auto lines = AnalyticsLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), Ev("reward_ad", "RewardedVideoAdShowFailedEvent")),
            lines.end());
}

TEST_F(AdsManagerTest, ARewardStartsTheIntervalBeforeTheNextInterstitial) {
  auto* ads = AddInitializedAds();
  // Set after start-up and still used, so the interval is read from the configuration when it
  // starts.
  RemoteConfigControl::instance()->ads_interval = 10;
  services.ads.ReportRewardedLoaded();
  ads->ShowRewardVideo([] {}, "get_reverse_item");
  // No hidden report follows: the reward itself starts the interval.
  services.ads.ReportRewardedReward();
  EXPECT_FALSE(ads->doneAdsInterval());
  // 40 frames of 0.25 s; the interval runs its full 10 s from the reward report.
  EXPECT_EQ(SecondsUntil([&] { return ads->doneAdsInterval(); }), 10.0);
}

// --- interstitials -----------------------------------------------------------

TEST_F(AdsManagerTest, AnInterstitialShownRunsItsCompletionWhenClosedInTheReportsOrder) {
  auto* ads = AddInitializedAds();
  services.ads.ReportInterstitialLoaded();
  ClearRecords();
  int done = 0;
  engine::LogCapture log;
  // The last argument says whether to ignore the interval between ads; with false the request
  // respects it.
  ads->ShowAdUnit([&] { ++done; }, "win", false);
  // With an ad to show, the completion waits for the close. Callers must not rely on it having run
  // when the call returns.
  EXPECT_EQ(done, 0);
  EXPECT_EQ(services.ads.calls, std::vector<std::string>{"ShowInterstitial 1111111111111111"});
  // The interval counts as running from the show call, before the ad is even displayed.
  EXPECT_FALSE(ads->doneAdsInterval());
  services.ads.ReportInterstitialDisplayed();
  services.ads.ReportInterstitialClicked();
  services.ads.ReportInterstitialHidden();
  EXPECT_EQ(done, 1);
  services.ads.ReportInterstitialHidden();  // a repeated report runs nothing again
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(log.Contains("ad ready, show ad"));
  EXPECT_EQ(
      services.attribution.events,
      (std::vector<std::string>{"af_inters_ad_eligible", "af_inters_api_called", "af_inters_displayed"}));
  // The repeated close sends its two events again, just as it schedules another load, while the
  // completion stays at one run. The display report adds an attribution event but no line here.
  EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{
                                  Ev("inter_ad", "InterstitialAdClickEvent"),
                                  Ev("inter_ad", "InterstitialAdClickEvent_win"),
                                  Ev("inter_ad", "InterstitialAdClosedEvent"),
                                  Ev("inter_ad", "InterstitialAdClosedEvent_win"),
                                  Ev("inter_ad", "InterstitialAdClosedEvent"),
                                  Ev("inter_ad", "InterstitialAdClosedEvent_win"),
                              }));
  Seconds(0.5, kDt);
  EXPECT_EQ(services.ads.Count("LoadInterstitial"), 2) << "0.5 s after each close";
}

TEST_F(AdsManagerTest, AnInterstitialFailingToShowRunsItsCompletion) {
  auto* ads = AddInitializedAds();
  services.ads.ReportInterstitialLoaded();
  int done = 0;
  ads->ShowAdUnit([&] { ++done; }, "win", false);
  services.analytics.events.clear();
  services.ads.ReportInterstitialDisplayFailed();
  // The game continues from the completion, so a failed show has to run it just as a close does;
  // otherwise the caller would wait forever.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(AnalyticsLines(), std::vector<std::string>{Ev("inter_ad", "InterstitialAdShowFailedEvent")});
  EXPECT_TRUE(ads->canShowAppOpenAds);
}

TEST_F(AdsManagerTest, WithNoInterstitialReadyTheCompletionRunsInsideTheCall) {
  auto* ads = AddInitializedAds();
  services.reachability.state = NetworkReachability::NotReachable;
  ClearRecords();
  int done = 0;
  ads->ShowAdUnit([&] { ++done; }, "reload_level", false);
  // No frame has been stepped: the completion ran before ShowAdUnit returned. Callers must
  // therefore be ready for it to run synchronously.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(services.attribution.events, std::vector<std::string>{"af_inters_ad_eligible"});
  EXPECT_EQ(AnalyticsLines(),
            (std::vector<std::string>{Ev("inter_ad", "InterstitialNotReady_InternetNotReady"),
                                      Ev("inter_ad", "InterstitialNotReady")}));
  EXPECT_EQ(AdsManager::forceAdsPosition, "reload_level");
}

TEST_F(AdsManagerTest, TheIntervalSkipsRequestsMadeTooSoonAfterAnAd) {
  auto* ads = AddInitializedAds();
  // Timeline of this test: the ad closes at 0 s, 3 s pass, and a request is refused with 30 - 3 =
  // 27 s still to go.
  RemoteConfigControl::instance()->ads_interval = 30;
  services.ads.ReportInterstitialLoaded();
  ads->ShowAdUnit([] {}, "win", false);
  services.ads.ReportInterstitialHidden();
  // A fresh ad is ready, so the interval is the sole reason for the refusal below.
  services.ads.ReportInterstitialLoaded();
  Seconds(3.0, kDt);
  // Real time counts, not game time.
  world.time().setTimeScale(0.f);
  ClearRecords();
  engine::LogCapture log;
  int done = 0;
  ads->ShowAdUnit([&] { ++done; }, "win", false);
  // A skipped request still completes at once, so the caller's flow goes on without an ad.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(log.infos(), std::vector<std::string>{"miss time"});
  EXPECT_TRUE(services.ads.calls.empty());
  // The interval is checked before anything is reported, so a request made too soon does not even
  // count as eligible.
  EXPECT_TRUE(services.attribution.events.empty());
  // Measured with the time scale at 0; a wait in game time would never end and would give 200.
  EXPECT_EQ(SecondsUntil([&] { return ads->doneAdsInterval(); }), 27.0);
  ads->ShowAdUnit([&] { ++done; }, "win", false);
  EXPECT_EQ(services.ads.Count("ShowInterstitial"), 1);
  // A request that ignores the interval shows at once.
  services.ads.ReportInterstitialHidden();
  services.ads.ReportInterstitialLoaded();
  // The preceding show and close started a new 30 s interval, and no frame has passed since; the
  // true argument bypasses it.
  ads->ShowAdUnit([] {}, "win", true);
  EXPECT_EQ(services.ads.Count("ShowInterstitial"), 2);
}

TEST_F(AdsManagerTest, AZeroIntervalEndsOneFrameAfterTheAd) {
  auto* ads = AddInitializedAds();
  services.ads.ReportInterstitialLoaded();
  ads->ShowAdUnit([] {}, "win", false);
  services.ads.ReportInterstitialHidden();
  // Even an interval of 0 is not over inside the close report. It takes a frame to end, so a
  // request made from the completion itself would still be too soon.
  EXPECT_FALSE(ads->doneAdsInterval());
  Frame();
  EXPECT_TRUE(ads->doneAdsInterval());
}

TEST_F(AdsManagerTest, AnEmptyCompletionIsHarmless) {
  auto* ads = AddInitializedAds();
  // Nothing is loaded, so this takes the path that completes inside the call.
  EXPECT_NO_THROW(ads->ShowAdUnit({}, "reload_level", false));
  services.ads.ReportInterstitialLoaded();
  ads->ShowAdUnit({}, "reload_level", false);
  // The other path: the completion is kept until the close, where an empty one must be skipped and
  // not called.
  EXPECT_NO_THROW(services.ads.ReportInterstitialHidden());
}

TEST_F(AdsManagerTest, CheckResetAdsIntervalRestartsTheIntervalOnlyAfterAShow) {
  auto* ads = AddInitializedAds();
  RemoteConfigControl::instance()->ads_interval = 5;
  // Before a show there is nothing to reset, so the call must leave the interval finished.
  ads->CheckResetAdsInterval();
  EXPECT_TRUE(ads->doneAdsInterval());
  services.ads.ReportRewardedLoaded();
  // The video is shown but neither a reward nor a close is reported, which leaves the showing flag
  // set for the reset to clear.
  ads->ShowRewardVideo([] {}, "shop_fridge");
  engine::LogCapture log;
  ads->CheckResetAdsInterval();
  EXPECT_EQ(log.infos(), std::vector<std::string>{"Reset AdsShowing"});
  EXPECT_FALSE(ads->isAdsShowing());
  // The reset starts a full 5 s from its own call, not from the show.
  EXPECT_EQ(SecondsUntil([&] { return ads->doneAdsInterval(); }), 5.0);
}

// --- without the facade or the remote configuration --------------------------

TEST_F(AdsManagerTest, WithoutAFacadeRequestsLogOneErrorRewardNothingAndCompleteOnce) {
  engine::LogCapture log;
  int rewards = 0, done = 0;
  AdsController::ShowRewardVideo([&] { ++rewards; }, "unlock_basket");
  AdsController::ShowAdUnit([&] { ++done; }, "win");
  // The two requests differ on purpose: a reward needs a watched video, while an interstitial's
  // completion carries the game forward and must run.
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(log.errors().size(), 2u);
}

TEST_F(AdsManagerTest, WithoutRemoteConfigurationTheCreationValuesHoldWithAnError) {
  // Analytics is present, so the missing remote configuration is the one gap and the error list
  // can be compared exactly.
  AddAnalytics();
  auto* ads = AddAds();
  engine::LogCapture log;
  services.ads.ReportInitialized();
  EXPECT_EQ(ads->cooldown_interval, 45);
  EXPECT_EQ(log.errors(), std::vector<std::string>{
                              "RemoteConfigControl missing: ads_inters_loop takes its built-in value 45"});
  services.ads.ReportInterstitialLoaded();
  ads->ShowAdUnit([] {}, "win", false);
  services.ads.ReportInterstitialHidden();
  Frame();
  EXPECT_TRUE(ads->doneAdsInterval()) << "the built-in interval of 0";
}

// Attribution and the completion must not depend on analytics being there.
TEST_F(AdsManagerTest, WithoutAnalyticsOnlyTheEventsAreDropped) {
  AddRemoteConfig();
  auto* ads = AddAds();
  services.ads.ReportInitialized();
  int done = 0;
  ads->ShowAdUnit([&] { ++done; }, "win", false);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(services.analytics.events.empty());
  EXPECT_EQ(services.attribution.events, std::vector<std::string>{"af_inters_ad_eligible"});
}

// --- the timed interstitial loop ---------------------------------------------

struct LoopCase {
  const char* name;
  // Zero or a negative value switches the loop off.
  int loop;            // ads_inters_loop
  bool ready;          // an interstitial is loaded
  // One second before the request, when an ad is ready and the loop is longer than that second.
  double warnedAt;     // game seconds after the start; 0: never
  double requestedAt;  // game seconds after the start; 0: never within 200 s
};

class TimedLoopTest : public AdsManagerTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TimedLoopTest, WarnsFreezesAndShowsOnTime) {
  const LoopCase& c = GetParam();
  auto* rc = AddRemoteConfig();
  rc->ads_inters_loop = c.loop;
  AddAnalytics();
  auto* ads = AddAds();
  std::vector<std::pair<double, bool>> raised;
  double t = 0.0;
  // Registered before the initialization report, so that no signal of the loop is missed. The
  // lambda reads `t` by reference and stamps a signal with the time of the frame that raised it.
  Listen(AdsManager::actionIngameAnoyingAds, [&](bool on) { raised.emplace_back(t, on); });
  services.ads.ReportInitialized();
  if (c.ready) services.ads.ReportInterstitialLoaded();
  engine::LogCapture log;
  double frozenAt = 0.0;
  int frozenFrames = 0;
  while (t < 200.0 && frozenAt == 0.0) {
    // Advanced before the frame, so that a signal or freeze is dated at the end of its frame: the
    // 180th frame of 0.25 s gives 45.0.
    t += kDt;
    Frame(kDt);
    if (world.time().timeScale() == 0.f) frozenAt = t;
  }
  // Takes the first "on" signal; "off" signals mark the end of an attempt and are passed over.
  double warned = 0.0;
  for (const auto& [at, on] : raised)
    if (on && warned == 0.0) warned = at;
  EXPECT_EQ(warned, c.warnedAt);
  EXPECT_EQ(log.Contains("======Annoying ads will be shown after 3s"), c.warnedAt > 0);
  // A ready ad keeps play frozen across frames, so the loop above sees the freeze. With none
  // ready, the log line is the evidence of the attempt.
  if (c.ready) {
    EXPECT_EQ(frozenAt, c.requestedAt);
    EXPECT_EQ(services.ads.Count("ShowInterstitial"), c.requestedAt > 0 ? 1 : 0);
  } else {
    // Nothing to show: the freeze and the unfreeze fall in one frame.
    EXPECT_EQ(frozenAt, 0.0);
    const bool requested = log.Contains("ad not ready");
    EXPECT_EQ(requested, c.requestedAt > 0);
  }
  // The cases without a lasting freeze end here; the rest checks the close.
  if (frozenAt == 0.0) return;
  // Frozen until the ad closes, whatever the time.
  for (; frozenFrames < 40; ++frozenFrames) Frame(kDt);
  // 40 frames of 0.25 s are 10 s without a display report. The count has to stay below the
  // watchdog time, or play would resume before the close.
  EXPECT_EQ(world.time().timeScale(), 0.f);
  EXPECT_EQ(ads->cooldown_interval, 0) << "the loop stands still";
  services.ads.ReportInterstitialHidden();
  EXPECT_EQ(world.time().timeScale(), 1.f);
  EXPECT_EQ(ads->cooldown_interval, c.loop) << "the loop starts again";
  ASSERT_FALSE(raised.empty());
  // The last signal has to be "off", or listeners would stay in their warning state after the ad.
  EXPECT_FALSE(raised.back().second);
}

// With a loop of 45 the warning comes at 45 - 1 = 44 s and the freeze at 45 s. A loop of 1 leaves
// no second for a warning, and without a ready ad none is given either.
INSTANTIATE_TEST_SUITE_P(Cases, TimedLoopTest,
                         ::testing::Values(LoopCase{"Every45sReady", 45, true, 44.0, 45.0},
                                           LoopCase{"Every45sNothingReady", 45, false, 0.0, 45.0},
                                           LoopCase{"Every1sHasNoWarning", 1, true, 0.0, 1.0},
                                           LoopCase{"ZeroNeverShows", 0, true, 0.0, 0.0},
                                           LoopCase{"NegativeNeverShows", -3, true, 0.0, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, WithNothingReadyTheLoopCountsAgainFromTheFailedAttempt) {
  auto* rc = AddRemoteConfig();
  rc->ads_inters_loop = 10;
  auto* ads = AddAds();
  services.ads.ReportInitialized();
  int attempts = 0;
  // An "off" signal ends an attempt, so counting those counts the attempts.
  Listen(AdsManager::actionIngameAnoyingAds, [&](bool on) { attempts += on ? 0 : 1; });
  Seconds(35.0, kDt);
  // Attempts fall at 10, 20 and 30 s; the last 5 s leave 5 of the 10 on the counter checked below.
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(world.time().timeScale(), 1.f);
  EXPECT_EQ(ads->cooldown_interval, 5);
}

TEST_F(AdsManagerTest, AnIntervalNotYetOverUnfreezesAtOnce) {
  auto* rc = AddRemoteConfig();
  rc->ads_inters_loop = 5;
  // Far longer than the loop, so the attempt at 5 s falls inside the interval started by the ad at
  // 0 s.
  rc->ads_interval = 100;
  auto* ads = AddAds();
  services.ads.ReportInitialized();
  services.ads.ReportInterstitialLoaded();
  ads->ShowAdUnit([] {}, "win", false);
  services.ads.ReportInterstitialHidden();
  // An ad is ready again, so the refusal comes from the interval and not from a missing ad.
  services.ads.ReportInterstitialLoaded();
  engine::LogCapture log;
  Seconds(5.0, kDt);
  EXPECT_TRUE(log.Contains("miss time"));
  EXPECT_EQ(world.time().timeScale(), 1.f);
  // The one show is the manual request; the timed attempt was refused and had to undo its own
  // freeze.
  EXPECT_EQ(services.ads.Count("ShowInterstitial"), 1);
}

TEST_F(AdsManagerTest, ALostReportUnfreezesAfterTheWatchdogAndALateOneRunsNothingTwice) {
  auto* rc = AddRemoteConfig();
  rc->ads_inters_loop = 2;
  AddAds();
  services.ads.ReportInitialized();
  services.ads.ReportInterstitialLoaded();
  int ended = 0;
  Listen(AdsManager::actionIngameAnoyingAds, [&](bool on) { ended += on ? 0 : 1; });
  Seconds(2.0, kDt);
  ASSERT_EQ(world.time().timeScale(), 0.f);
  engine::LogCapture log;
  // Steps of 0.5 s run while the time scale is 0, so the watchdog must count real time. The exact
  // comparison needs its limit to be a multiple of 0.5 and below 200.
  const double waited = SecondsUntil([&] { return world.time().timeScale() == 1.f; }, 200.0, 0.5f);
  EXPECT_EQ(waited, AdsManager::kTimedInterstitialWatchdogSeconds);
  EXPECT_EQ(log.errors().size(), 1u);
  EXPECT_EQ(ended, 1);
  // The close arrives after the watchdog has already ended the ad; it must not signal the end
  // again or disturb the running game.
  services.ads.ReportInterstitialHidden();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(world.time().timeScale(), 1.f);
}

// A timed interstitial that ends, closed or given up by the watchdog, starts
// the interval again: the next request after it shows an ad, not "miss time".
struct TimedEndCase {
  const char* name;
  bool displayed;    // the service reported the ad on screen
  // Compared with the frame time by ==, so it has to be a multiple of 0.5.
  double closedAt;   // real seconds after the freeze of the close report; 0: never
  double resumedAt;  // real seconds after the freeze when play resumes
};

class TimedEndTest : public AdsManagerTest, public ::testing::WithParamInterface<TimedEndCase> {};

TEST_P(TimedEndTest, PlayStaysFrozenUnderTheAdAndTheIntervalStartsAgain) {
  const TimedEndCase& c = GetParam();
  auto* rc = AddRemoteConfig();
  rc->ads_inters_loop = 2;
  rc->ads_interval = 10;
  auto* ads = AddAds();
  services.ads.ReportInitialized();
  services.ads.ReportInterstitialLoaded();
  Seconds(2.0, kDt);
  ASSERT_EQ(world.time().timeScale(), 0.f);
  ASSERT_EQ(services.ads.Count("ShowInterstitial"), 1);
  // Changed once the first ad is up; the loop takes the new value when it starts again after that
  // ad.
  rc->ads_inters_loop = 100'000;  // no second timed ad within the test
  // A display report tells the facade that the ad really is on screen, so play stays frozen until
  // the close. Without it the watchdog ends the wait.
  if (c.displayed) services.ads.ReportInterstitialDisplayed();
  engine::LogCapture log;
  double t = 0.0, resumed = 0.0;
  while (t < 200.0) {
    Frame(0.5f);
    t += 0.5;
    if (c.closedAt > 0.0 && t == c.closedAt) services.ads.ReportInterstitialHidden();
    // Checked after the close report, so a resume caused by that report is dated in the same
    // frame.
    if (resumed == 0.0 && world.time().timeScale() == 1.f) resumed = t;
    // Runs on for one interval after the later of close and resume. Closed at 120 s, the loop ends
    // at 130 s; with the late close at 150 s it ends at 160 s, so an interval restarted by that
    // report has run out too.
    if (resumed > 0.0 && t >= std::max(c.closedAt, resumed) + rc->ads_interval) break;
  }
  EXPECT_EQ(resumed, c.resumedAt);
  EXPECT_FALSE(ads->interstitialOnScreen());
  EXPECT_TRUE(ads->doneAdsInterval()) << "the interval wait ran out";
  services.ads.ReportInterstitialLoaded();
  ads->ShowAdUnit([] {}, "win", false);
  // The log has been captured since the freeze, so this covers the wait as well as the new
  // request.
  EXPECT_FALSE(log.Contains("miss time"));
  EXPECT_EQ(services.ads.Count("ShowInterstitial"), 2) << "the next interstitial shows";
}

// For a displayed ad the resume time equals the close time. The other rows expect the watchdog
// constant itself, so they follow a change of its value as long as it stays below the late close
// at 150 s.
INSTANTIATE_TEST_SUITE_P(Cases, TimedEndTest,
                         ::testing::Values(TimedEndCase{"ClosedAfterTwoMinutesOnScreen", true, 120.0, 120.0},
                                           TimedEndCase{"ClosedAfterHalfAMinute", true, 30.0, 30.0},
                                           TimedEndCase{"NoReportThenTheWatchdog", false, 0.0,
                                                        AdsManager::kTimedInterstitialWatchdogSeconds},
                                           TimedEndCase{"LateCloseAfterTheWatchdog", false, 150.0,
                                                        AdsManager::kTimedInterstitialWatchdogSeconds}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, DestroyingTheFacadeWhileFrozenUnfreezes) {
  auto* rc = AddRemoteConfig();
  rc->ads_inters_loop = 1;
  auto* ads = AddAds();
  services.ads.ReportInitialized();
  services.ads.ReportInterstitialLoaded();
  Seconds(1.0, kDt);
  ASSERT_EQ(world.time().timeScale(), 0.f);
  // Once the facade is gone nothing is left to handle the close report, so its destruction has to
  // restore the time scale. `ads` must not be used after this line.
  world.DestroyImmediate(&ads->gameObject());
  EXPECT_EQ(world.time().timeScale(), 1.f);
}

// --- app-open ads -------------------------------------------------------------

class AppOpenTest : public AdsManagerTest {
 protected:
  void SetUp() override {
    ads = AddInitializedAds();
    // Completes the load requested at start-up and keeps the ad, so the tests begin with an
    // app-open ad ready to show.
    ad = services.appOpenAds.CompleteLoad();
  }
  // The pair imitates leaving the app and coming back; the return is what may bring up the ad.
  void ReturnToGame() {
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
  }
  AdsManager* ads = nullptr;
  // Shared ownership lets a test read the show count and send reports even after the manager has
  // let go of the ad.
  std::shared_ptr<backends::headless::ScriptedAppOpenAd> ad;
};

TEST_F(AppOpenTest, NoneBeforeTheFirstAdRequestOfTheRunHasEnded) {
  ReturnToGame();
  EXPECT_EQ(ad->shows, 0);
  // Even a request that shows nothing counts as the first one, so the next return may show an ad.
  ads->ShowRewardVideo([] {}, "welcome_back");  // not ready: the request ends at once
  ReturnToGame();
  EXPECT_EQ(ad->shows, 1);
}

TEST_F(AppOpenTest, NeverWhenSwitchedOffRemotely) {
  RemoteConfigControl::instance()->appOpenAds = 0;
  // Meets the first-request condition, so the remote switch is all that can hold the ad back.
  ads->ShowRewardVideo([] {}, "welcome_back");
  ReturnToGame();
  EXPECT_EQ(ad->shows, 0);
}

TEST_F(AppOpenTest, NotWhileARequestIsShowing) {
  services.ads.ReportRewardedLoaded();
  // The video is neither closed nor failed, so the request is still showing when the player
  // returns.
  ads->ShowRewardVideo([] {}, "welcome_back");
  ReturnToGame();
  EXPECT_EQ(ad->shows, 0);
}

TEST_F(AppOpenTest, ShownOnceThenReloadedWhenClosed) {
  // Ends at once for lack of an interstitial, which unlocks app-open ads. It runs before the log
  // capture so that its lines stay out of the exact list below.
  ads->ShowAdUnit([] {}, "win", false);
  engine::LogCapture log;
  int done = 0;
  AppOpenAdManager& m = AppOpenAdManager::Instance();
  m.ShowAdIfAvailable([&] { ++done; });
  EXPECT_EQ(ad->shows, 1);
  ad->ReportPresented();
  EXPECT_TRUE(m.isShowingAd);
  EXPECT_EQ(done, 1);
  // Adds 10 to tell this completion from the first: 1 + 10 = 11.
  m.ShowAdIfAvailable([&] { done += 10; });  // showing: runs at once, shows nothing
  EXPECT_EQ(done, 11);
  ad->ReportImpression();
  ad->ReportPaid("USD", 1200);
  ad->ReportDismissed();
  EXPECT_FALSE(m.ad);
  EXPECT_FALSE(m.isShowingAd);
  // Closing drops the used ad and requests the next one at once; the dismissal runs no completion,
  // as the unchanged total shows.
  EXPECT_EQ(services.appOpenAds.pendingLoads(), 1u);
  EXPECT_EQ(done, 11);
  EXPECT_EQ(log.infos(), (std::vector<std::string>{"Displayed app open ad", "Recorded ad impression",
                                                   "Received paid event. (currency: USD, value: 1200",
                                                   "Closed app open ad"}));
}

TEST_F(AppOpenTest, AFailureToPresentRunsTheCompletionAndReloads) {
  ads->ShowAdUnit([] {}, "win", false);
  int done = 0;
  AppOpenAdManager::Instance().ShowAdIfAvailable([&] { ++done; });
  engine::LogCapture log;
  ad->ReportFailedToPresent("expired");
  // Like an interstitial that fails to show, the failure must release the caller.
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(log.Contains("Failed to present the ad (reason: expired)"));
  EXPECT_EQ(services.appOpenAds.pendingLoads(), 1u);
  services.appOpenAds.FailLoad("no fill");
  EXPECT_TRUE(log.Contains("Failed to load the ad. (reason: no fill)"));
  // Unlike the interstitial, rewarded and banner loads, a failed app-open load is not scheduled
  // again by this report.
  EXPECT_EQ(services.appOpenAds.pendingLoads(), 0u) << "no retry";
}

}  // namespace
}  // namespace game::testing
