// The local stand-ins on a bare world: the queue that hands results to the
// main thread, the test ads and their card, the event logs, the remote
// configuration file and the toast.
#include "backends/local/local_services.h"

#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/storage/temp_folder.h"

namespace backends::local {
namespace {

// Twenty frames make a second. The waits in these tests are counted in such frames, so changing it
// shifts their margins.
constexpr float kDt = 0.05f;

class LocalServicesTest : public ::testing::Test {
 protected:
  // Time here is what is passed to Step. Nothing sleeps, so seconds in these tests cost no real
  // waiting.
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  // Rounds to the nearest frame. As a float, 0.05 is slightly too large, so 0.3 / kDt falls just
  // under 6 and plain truncation would give 5 frames.
  void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }
  // A click needs a frame with the pointer down and one with it up, so a press also moves time on
  // by 0.1 s. The assertion leaves only this helper; the calling test goes on.
  void Press(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    // The centre is read before the first step and the button is not touched after it, because the
    // press may close the panel that holds the button.
    const glm::vec2 px = b->gameObject().GetComponent<engine::RectTransform>()->GetWorldRect().center();
    input.SetPointer(true, px);
    world.Step(kDt);
    input.SetPointer(false, px);
    world.Step(kDt);
  }
  // One JSON value per line. A file that does not exist yet reads as an empty list, which lets a
  // test check that nothing has been written.
  std::vector<nlohmann::json> Lines(const char* file) const {
    std::ifstream in(folder.path() / file);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  engine::testing::TempFolder folder;
  engine::World world;
  engine::Input input{world};
  engine::EventSystem events{world};
};

TEST_F(LocalServicesTest, AQueuedCallRunsAtTheNextFrameAfterItsRealTimeDelay) {
  MainThreadQueue queue(world);
  std::vector<std::string> ran;
  queue.Post([&] {
    ran.push_back("now");
    queue.Post([&] { ran.push_back("posted by a call"); });
  });
  // A call that waits does not hold up those behind it: the other thread posts later than this one
  // but runs in the first frame.
  queue.Post([&] { ran.push_back("0.2 s"); }, 0.2);
  std::thread other([&] { queue.Post([&] { ran.push_back("other thread"); }); });
  // Joining first makes the order of posts certain and lets ran be read without a race.
  other.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs inside the posting call";
  // At time scale 0 scaled time stands still, so a delay counted in it would never end. Real time
  // means the unscaled length of the steps.
  world.time().setTimeScale(0.f);  // the delay is real time
  world.Step(kDt);
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "other thread"}));
  // A call posted by a running call waits for the following frame, so a call that keeps posting
  // itself cannot trap the queue in one frame.
  world.Step(kDt);
  EXPECT_EQ(ran.back(), "posted by a call");
  Frames(2);
  // Four frames, 0.2 s of steps, have gone by and the delayed call has not run yet. Two more take
  // it clearly past its time.
  EXPECT_EQ(ran.size(), 3u);
  Frames(2);
  EXPECT_EQ(ran.back(), "0.2 s");
  EXPECT_EQ(queue.pending(), 0u);
}

class LocalAdsTest : public LocalServicesTest {
 protected:
  // Handlers are connected before Initialize, so the report of its completion cannot be missed.
  // reports then holds the events in the order in which they were sent.
  void Make(AdsMode mode, bool offline = false) {
    services = std::make_unique<LocalServices>(
        world, LocalServicesOptions{mode, offline, std::nullopt, folder.path(), {}});
    LocalAdService& ads = services->ads;
    connections += ads.onInitialized.Connect([this] { reports.push_back("initialized"); });
    connections += ads.onRewardedLoaded.Connect([this](const game::AdInfo&) { reports.push_back("loaded"); });
    connections += ads.onRewardedLoadFailed.Connect(
        [this](const game::AdError& e) { reports.push_back("load failed: " + e.message); });
    connections +=
        ads.onRewardedDisplayed.Connect([this](const game::AdInfo&) { reports.push_back("displayed"); });
    connections +=
        ads.onRewardedClicked.Connect([this](const game::AdInfo&) { reports.push_back("clicked"); });
    connections +=
        ads.onRewardedReceivedReward.Connect([this](const game::AdReward&) { reports.push_back("reward"); });
    connections += ads.onRewardedHidden.Connect([this](const game::AdInfo&) { reports.push_back("hidden"); });
    connections +=
        ads.onInterstitialHidden.Connect([this](const game::AdInfo&) { reports.push_back("inter hidden"); });
    connections += ads.onBannerLoaded.Connect([this](const game::AdInfo&) { reports.push_back("banner"); });
    ads.SetSdkKey("key");
    ads.Initialize();
  }
  // Initialised, with a rewarded ad loaded (in test mode).
  void Loaded() {
    // 6 frames for the initialisation, then 32 for the load. Both answers come after a delay, so a
    // test that asked at once would find nothing ready.
    Seconds(0.3);
    services->ads.LoadRewardedAd("unit");
    Seconds(1.6);
  }

  std::unique_ptr<LocalServices> services;
  // Declared after services and so destroyed before it, while the signals it is connected to still
  // exist.
  engine::ConnectionList connections;
  std::vector<std::string> reports;
};

TEST_F(LocalAdsTest, TheTestAdPaysOnlyWhenClosedAfterItsCountdown) {
  Make(AdsMode::Test);
  Loaded();
  ASSERT_EQ(reports, (std::vector<std::string>{"initialized", "loaded"}));
  ASSERT_TRUE(services->ads.IsRewardedAdReady("unit"));
  services->ads.ShowRewardedAd("unit");
  TestAdPanel* ad = services->ads.panel();
  ASSERT_NE(ad, nullptr);
  EXPECT_FALSE(services->ads.IsRewardedAdReady("unit")) << "a shown ad is used up";
  Press(ad->body());
  // The two presses have used only 0.2 s, so the countdown is still running and the panel has to
  // stay.
  Press(ad->closeButton());  // before the countdown: nothing
  EXPECT_EQ(services->ads.panel(), ad);
  Seconds(5.0);
  // The countdown stops at exactly 0 and does not go negative, although the presses and the wait
  // add up to about 5.2 s.
  EXPECT_EQ(ad->secondsLeft(), 0.f);
  Press(ad->closeButton());
  EXPECT_EQ(services->ads.panel(), nullptr);
  // The reward comes before the hidden report, so a listener that acts on hidden already knows
  // whether the ad was paid.
  EXPECT_EQ(reports,
            (std::vector<std::string>{"initialized", "loaded", "displayed", "clicked", "reward", "hidden"}));
}

TEST_F(LocalAdsTest, SkippingTheTestAdPaysNothing) {
  Make(AdsMode::Test);
  Loaded();
  services->ads.ShowRewardedAd("unit");
  Press(services->ads.panel()->skipButton());
  EXPECT_EQ(services->ads.panel(), nullptr);
  EXPECT_EQ(reports.back(), "hidden");
  // Counted over the whole list, because a reward would come before hidden and the last entry
  // alone would not show it.
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "reward"), 0);
}

TEST_F(LocalAdsTest, AnInterstitialClosesAfterItsCountdown) {
  Make(AdsMode::Test);
  Seconds(0.3);
  services->ads.LoadInterstitial("unit");
  Seconds(1.6);
  services->ads.ShowInterstitial("unit");
  ASSERT_NE(services->ads.panel(), nullptr);
  // An interstitial pays nothing, so there is no choice between skipping and closing: its panel
  // has the close button alone.
  EXPECT_EQ(services->ads.panel()->skipButton(), nullptr);
  Seconds(3.0);
  Press(services->ads.panel()->closeButton());
  EXPECT_EQ(reports.back(), "inter hidden");
}

// reports is the complete expected list, so an extra event fails a case just as a missing one
// does.
struct ModeCase {
  const char* name;
  AdsMode mode;
  bool offline;
  std::vector<std::string> reports;
};

class AdsModeTest : public LocalAdsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AdsModeTest, LoadsAnswerByTheMode) {
  const ModeCase& c = GetParam();
  Make(c.mode, c.offline);
  Loaded();
  services->ads.CreateBanner("banner", game::BannerPosition::BottomCenter);
  services->ads.ShowBanner("banner");
  Seconds(2.0);
  EXPECT_EQ(reports, c.reports);
  // Checked apart from the reports because only the banner's loading is connected there; a banner
  // that failed would leave no entry.
  EXPECT_EQ(services->ads.bannerStrip() != nullptr, c.mode == AdsMode::Test && !c.offline);
}

// Initialisation is reported in every mode. None then gives no answer at all to a load, whereas
// Fail and Offline answer with an error that names the option behind it. The case names become
// test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, AdsModeTest,
    ::testing::Values(ModeCase{"Test", AdsMode::Test, false, {"initialized", "loaded", "banner"}},
                      ModeCase{"None", AdsMode::None, false, {"initialized"}},
                      ModeCase{"Fail",
                               AdsMode::Fail,
                               false,
                               {"initialized", "load failed: Every test ad fails to load (--ads fail)"}},
                      ModeCase{"Offline",
                               AdsMode::Test,
                               true,
                               {"initialized", "load failed: No network connection (--offline)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalAdsTest, AnAppOpenAdLoadsInTestModeAndReportsWhenClosed) {
  Make(AdsMode::Test);
  std::shared_ptr<game::AppOpenAd> ad;
  // The callback gets an ad or an error. The ad is moved out to the test, which shares ownership
  // and can show it later.
  services->appOpenAds.Load(
      "open", game::ScreenOrientation::Portrait,
      [&](std::shared_ptr<game::AppOpenAd> a, const game::AdError*) { ad = std::move(a); });
  Seconds(1.6);
  ASSERT_NE(ad, nullptr);
  std::vector<std::string> seen;
  // Declared after ad and seen, so it disconnects before either of them goes.
  engine::ConnectionList c;
  c += ad->onPresented.Connect([&] { seen.push_back("presented"); });
  c += ad->onPaid.Connect([&](const game::AdValue& v) { seen.push_back("paid " + v.currencyCode); });
  c += ad->onDismissed.Connect([&] { seen.push_back("dismissed"); });
  ad->Show();
  Frames(2);
  // Closing gives the last of the three reports; presented and paid have come before it.
  Press(services->appOpenAds.panel()->closeButton());
  EXPECT_EQ(seen, (std::vector<std::string>{"presented", "paid USD", "dismissed"}));

  std::string error;
  services->appOpenAds.Load(
      "", game::ScreenOrientation::Portrait,
      [&](std::shared_ptr<game::AppOpenAd>, const game::AdError* e) { error = e ? e->message : ""; });
  Seconds(1.0);
  EXPECT_EQ(error, "No app-open ad unit in the deployment settings");
}

TEST_F(LocalServicesTest, EventsAreWrittenAsJsonLinesAfterTheFrameAndBadOnesRefused) {
  LocalServices s(world, {AdsMode::None, false, std::nullopt, folder.path(), {}});
  s.analytics.LogEvent("reward_ad", {{"placement", "a \"quoted\"\nline"}, {"error", ""}});
  s.analytics.SetUserProperty("level", "3");
  // Refused events throw in the call itself and leave nothing behind, which is why only two lines
  // are found further down.
  EXPECT_THROW(s.analytics.LogEvent("bad name!", {}), std::invalid_argument);
  EXPECT_THROW(s.analytics.LogEvent("ok", {{"p", std::string(101, 'x')}}), std::invalid_argument);
  s.attribution.Init("secret-dev-key", "com.example.app");
  s.attribution.Start();
  s.attribution.SendEvent("af_inters_displayed");
  EXPECT_TRUE(Lines(LocalServices::kAnalyticsFile).empty()) << "written after the frame";
  world.Step(kDt);
  const auto analytics = Lines(LocalServices::kAnalyticsFile);
  ASSERT_EQ(analytics.size(), 2u);
  EXPECT_EQ(analytics[0]["event"], "reward_ad");
  // The line break inside the value is escaped by JSON, so the event still takes one line and
  // Lines can read it back.
  EXPECT_EQ(analytics[0]["parameters"][0]["value"], "a \"quoted\"\nline");
  EXPECT_EQ(analytics[0]["parameters"][1]["name"], "error");
  EXPECT_TRUE(engine::DateTime::TryParseRoundTrip(analytics[0]["time"].get<std::string>()));
  EXPECT_EQ(analytics[1]["userProperty"], "level");
  const auto attribution = Lines(LocalServices::kAttributionFile);
  // Three calls leave two lines, one with the app id and one with the event.
  ASSERT_EQ(attribution.size(), 2u);
  EXPECT_EQ(attribution[0]["appId"], "com.example.app");
  EXPECT_EQ(attribution[1]["event"], "af_inters_displayed");
  // The raw text is searched rather than the parsed fields, so the key would be found wherever in
  // the file it stood.
  std::ifstream raw(folder.path() / LocalServices::kAttributionFile);
  std::stringstream text;
  text << raw.rdbuf();
  EXPECT_EQ(text.str().find("secret-dev-key"), std::string::npos);
}

struct ConfigCase {
  const char* name;
  const char* file;  // null: no --remote-config
  game::FetchTaskResult task;
  double adsInterval;  // read after activation
  const char* logged;  // the error line's start; null: none
};

// Gives each case the world and folder of LocalServicesTest together with its ConfigCase.
class LocalRemoteConfigTest : public LocalServicesTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(LocalRemoteConfigTest, FetchesTheFileAFrameLater) {
  const ConfigCase& c = GetParam();
  std::optional<std::filesystem::path> file;
  if (c.file) {
    folder.Write("remote.json", c.file);
    file = folder.path() / "remote.json";
  }
  LocalServices s(world, {AdsMode::None, false, file, folder.path(), {}});
  s.remoteConfig.SetDefaults({{"ads_interval", 7}, {"ads_inters_loop", 0}});
  engine::LogCapture log;
  // Empty until the callback runs, which tells "not answered yet" from any result, a failed one
  // included.
  std::optional<game::FetchTaskResult> ended;
  s.remoteConfig.Fetch(0.0, [&](game::FetchTaskResult r) { ended = r; });
  EXPECT_FALSE(ended);
  world.Step(kDt);
  ASSERT_TRUE(ended);
  EXPECT_EQ(*ended, c.task);
  // Activated after failed fetches too: that must not disturb the defaults, so the interval still
  // reads 7.
  s.remoteConfig.Activate();
  EXPECT_EQ(s.remoteConfig.GetDouble("ads_interval"), c.adsInterval);
  EXPECT_EQ(s.remoteConfig.GetDouble("unknown"), 0.0);
  const bool ok = c.task == game::FetchTaskResult::Completed;
  EXPECT_EQ(s.remoteConfig.Info().lastFetchStatus,
            ok ? game::LastFetchStatus::Success : game::LastFetchStatus::Failure);
  if (c.logged) {
    ASSERT_EQ(log.errors().size(), 1u);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(log.errors()[0].rfind(c.logged, 0), 0u) << log.errors()[0];
  } else {
    EXPECT_TRUE(log.errors().empty());
  }
}

// A value in the file replaces the default, 30.5 for 7, and a key that the file leaves out keeps
// it. A number written as text is not converted: it fails the whole fetch and is logged.
INSTANTIATE_TEST_SUITE_P(
    Files, LocalRemoteConfigTest,
    ::testing::Values(
        ConfigCase{"Values", R"({"ads_interval": 30.5, "appOpenAds": 0})", game::FetchTaskResult::Completed,
                   30.5, nullptr},
        ConfigCase{"KeyNotDefined", R"({"appOpenAds": 0})", game::FetchTaskResult::Completed, 7.0, nullptr},
        // No file is no fault: the fetch fails quietly and the defaults stay.
        ConfigCase{"NoFile", nullptr, game::FetchTaskResult::Faulted, 7.0, nullptr},
        ConfigCase{"NotJson", "{", game::FetchTaskResult::Faulted, 7.0, "Remote configuration: "},
        ConfigCase{"NotANumber", R"({"ads_interval": "30"})", game::FetchTaskResult::Faulted, 7.0,
                   "Remote configuration: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalServicesTest, AMalformedRemoteFileNamesTheKey) {
  folder.Write("remote.json", R"({"ads_interval": [1]})");
  // Called directly, without a service or a frame, because the message is what counts here: it has
  // to name the key and what was expected.
  auto r = LocalRemoteConfig::ReadValues(folder.path() / "remote.json");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.message().find("ads_interval: expected a number"), std::string::npos) << r.message();
}

// Offline, a rewarded request toasts "Ads not ready yet!" and "No internet
// connection!" in one call: both are seen, one after the other, each for its
// time; a repeat of either while it shows or waits adds nothing.
TEST_F(LocalServicesTest, ToastsQueueEachShownForItsTime) {
  LocalToast toast(world);
  toast.Show("Ads not ready yet!");
  toast.Show("No internet connection!");
  toast.Show("Ads not ready yet!");
  toast.Show("No internet connection!");
  // Four requests shrink to two: one shown and one waiting.
  world.Step(kDt);
  EXPECT_EQ(toast.shown(), "Ads not ready yet!");
  EXPECT_EQ(toast.waiting().size(), 1u);
  // At 1.85 s the first is still up, and by 2.15 s the second has replaced it. The second gets the
  // same time: it is up at 3.95 s and gone at 4.25 s.
  Seconds(1.8);
  EXPECT_EQ(toast.shown(), "Ads not ready yet!");
  Seconds(0.3);
  EXPECT_EQ(toast.shown(), "No internet connection!");
  Seconds(1.8);
  EXPECT_EQ(toast.shown(), "No internet connection!");
  Seconds(0.3);
  EXPECT_EQ(toast.shown(), "");
}

TEST_F(LocalServicesTest, TheToastShowsForAboutTwoSecondsAndARepeatKeepsItUp) {
  LocalToast toast(world);
  toast.Show("Ads not ready yet!");
  world.Step(kDt);
  EXPECT_EQ(toast.shown(), "Ads not ready yet!");
  Seconds(1.5);
  toast.Show("Ads not ready yet!");  // a held touch asks every frame
  // The repeat at 1.55 s starts the time again. At 3.05 s the toast would be long gone without it;
  // at 3.65 s, 2.1 s after the repeat, it is.
  Seconds(1.5);
  EXPECT_EQ(toast.shown(), "Ads not ready yet!");
  Seconds(0.6);
  EXPECT_EQ(toast.shown(), "");
  // Ten different texts, so none is dropped as a repeat, and no frame in between to take one off
  // the queue.
  for (int i = 0; i < 10; ++i) toast.Show("notice " + std::to_string(i));
  EXPECT_EQ(toast.waiting().size(), LocalToast::kMaxWaiting) << "a flood waits in a bounded queue";
}

}  // namespace
}  // namespace backends::local
