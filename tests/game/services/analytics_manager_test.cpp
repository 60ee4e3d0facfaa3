/*
 * Checks the analytics gateway against a scripted service that records each event as a line of
 * text. The first tests call its methods and compare those lines, including what happens when the
 * service fails or is absent. The later ones pause the application and check the event that
 * reports the length of an install's first run, which depends on a date kept in the preferences.
 * Frame time and the device's wall clock are moved separately, so the tests can tell which of the
 * two the gateway uses.
 */
#include "game/services/analytics_manager.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

class AnalyticsManagerTest : public ServicesFixture {};

struct AdsEventCase {
  const char* placement;
  const char* error;
  const char* sent;
};

// A placement brings both parameters, with the error empty if there is none. Without a placement
// or an error, an empty placement is sent alone; an error without a placement sends the bare event
// and the error is lost.
TEST_F(AnalyticsManagerTest, AdsEventParametersFollowThePlacementAndErrorRule) {
  auto* a = AddAnalytics();
  const AdsEventCase cases[] = {
      {"unlock_basket", "", "reward_ad(placement=unlock_basket, error=)"},
      {"banner_load_fail", "timeout", "reward_ad(placement=banner_load_fail, error=timeout)"},
      {"", "", "reward_ad(placement=)"},
      {"", "timeout", "reward_ad"},
  };
  for (const auto& c : cases) {
    // Each expected list holds a single line, so the event of the previous case has to go first.
    services.analytics.events.clear();
    a->LogAdsEvent("reward_ad", c.placement, c.error);
    ASSERT_EQ(services.analytics.Lines(), std::vector<std::string>{c.sent}) << c.placement << "/" << c.error;
  }
}

TEST_F(AnalyticsManagerTest, EveryOperationSendsItsNameAndOrderedParameters) {
  auto* a = AddAnalytics();
  a->LogLevelStartEvent("3");
  a->LogLevelStartNoParamEvent();
  a->LogLevelCompleteEvent("3");
  a->LogLevelCompleteNoParamEvent();
  a->LogLevelFailEvent("3", "2");
  a->LogLevelFailNoParamEvent();
  a->LogEarnVirtualCurrencyEvent("coin", "100", "win_game_normal");
  a->LogSpendVirtualCurrencyEvent("coin", "300", "toy_4");
  // The checkpoint number becomes part of the event's name, giving unlock_table7, and is not a
  // parameter.
  a->LogEventCheckPoint("7");
  a->ATTShow();
  a->ATTSuccess();
  a->LogEventTimesInFirstSection(75);
  a->SetUserproperties("12");
  const std::vector<std::string> expected{
      "level_start(level=3)",
      "level_start",
      "level_complete(level=3)",
      "level_complete",
      "level_fail(level=3, failcount=2)",
      "level_fail",
      "earn_virtual_currency(virtualCurrencyName=coin, value=100, source=win_game_normal)",
      "spend_virtual_currency(virtualCurrencyName=coin, value=300, item_name=toy_4)",
      "unlock_table7",
      "ATT_SHOWED",
      "ATT_SUCCESS",
      "times_per_first_section(timeplayed=75)",
  };
  EXPECT_EQ(services.analytics.Lines(), expected);
  // User properties are recorded apart from events, so the list above has no line for them.
  ASSERT_EQ(services.analytics.userProperties.size(), 1u);
  EXPECT_EQ(services.analytics.userProperties[0], (AnalyticsParameter{"level", "12"}));
}

TEST_F(AnalyticsManagerTest, AServiceErrorIsLoggedAndNeverReachesTheGame) {
  auto* a = AddAnalytics();
  // Makes the scripted service fail with this text. The gateway has to catch that on both routes,
  // events and user properties, and log the text unchanged.
  services.analytics.failWith = "analytics not ready";
  engine::LogCapture log;
  EXPECT_NO_THROW(a->LogAdsEvent("inter_ad", "win", ""));
  EXPECT_NO_THROW(a->SetUserproperties("4"));
  EXPECT_EQ(log.errors(), (std::vector<std::string>{"analytics not ready", "analytics not ready"}));
}

TEST_F(AnalyticsManagerTest, WithoutAServiceNothingIsSentOrLogged) {
  // Taken away before the gateway is added, so it never has a service to send to.
  platform.analytics = nullptr;
  auto* a = AddAnalytics();
  engine::LogCapture log;
  a->LogLevelStartEvent("1");
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(AnalyticsManagerTest, ASecondGatewayDestroysItselfAndTheFirstSurvivesSceneChanges) {
  auto* first = AddAnalytics();
  auto* second = Add<AnalyticsManager>("Analytics2");
  engine::Ref<AnalyticsManager> secondRef(second);
  Frame();
  EXPECT_EQ(AnalyticsManager::instance(), first);
  EXPECT_FALSE(secondRef);
  world.SetBuildList({[](engine::World& w) { w.CreateObject("Fresh"); }});
  world.LoadSceneNow(0);
  EXPECT_EQ(AnalyticsManager::instance(), first);
}

// The first pause of an install sends the length of the run up to it.
struct PauseCase {
  const char* name;
  const char* stored;  // "FIRSTTIME" before the run; null: absent
  int clockYear;       // the device's year
  bool sends;          // at the first pause of the run
  bool sendsAgain;     // at a second pause
  bool logsAtWake;     // an unreadable stored value
};

class FirstPauseTest : public AnalyticsManagerTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(FirstPauseTest, SendsTheFirstRunsLengthOncePerInstall) {
  const PauseCase& c = GetParam();
  // A null leaves the key absent, as on a fresh install.
  if (c.stored) prefs.SetString(AnalyticsManager::FIRSTTIME, c.stored);
  services.clock.Set(
      *engine::DateTime::FromParts(c.clockYear, 6, 1, 12, 0, 0, 0, engine::DateTimeKind::Local, 120));
  engine::LogCapture log;
  // If this half second counted, the run would last 76.4 s and the event would say 76 instead of
  // 75.
  Frame(0.5f);  // time before the gateway wakes is not part of the run
  AddAnalytics();
  EXPECT_EQ(log.errors().size(), c.logsAtWake ? 1u : 0u);
  // The length is cut to whole seconds, not rounded: 75.9 is sent as 75.
  Frames(759, 0.1f);  // 75.9 s
  // Frames do not move the wall clock, so it is advanced by hand. The date stored at the pause
  // must equal its new time.
  services.clock.AdvanceSeconds(75.9);
  world.SetApplicationPaused(true);
  world.SetApplicationPaused(false);
  if (c.sends) {
    EXPECT_EQ(services.analytics.Lines(), std::vector<std::string>{"times_per_first_section(timeplayed=75)"});
    // Read back through the parser, so the check covers the round trip and not just the presence
    // of some text.
    const auto stored = engine::DateTime::TryParseRoundTrip(prefs.GetString(AnalyticsManager::FIRSTTIME));
    ASSERT_TRUE(stored) << prefs.GetString(AnalyticsManager::FIRSTTIME);
    EXPECT_EQ(*stored, services.clock.Now());
  } else {
    EXPECT_TRUE(services.analytics.events.empty());
  }
  // Cleared so that the count after the second pause stands for that pause alone.
  services.analytics.events.clear();
  Frames(10, 0.1f);
  world.SetApplicationPaused(true);
  EXPECT_EQ(services.analytics.events.size(), c.sendsAgain ? 1u : 0u);
}

// A stored date up to 2020 counts as if nothing had been sent. That is why a device whose clock
// says 2019 sends again at the second pause: the date it has just stored is itself too old.
// Unreadable text is logged as an error when the gateway wakes and then treated as absent, while
// the older general date form is still understood.
INSTANTIATE_TEST_SUITE_P(Cases, FirstPauseTest,
                         ::testing::Values(PauseCase{"FirstRun", nullptr, 2026, true, false, false},
                                           PauseCase{"StoredRoundTrip", "2025-01-02T03:04:05.0000000+01:00",
                                                     2026, false, false, false},
                                           PauseCase{"StoredOldGeneralForm", "1/2/2025 3:04:05 PM", 2026,
                                                     false, false, false},
                                           PauseCase{"StoredUpTo2020", "2020-12-31T23:00:00.0000000+01:00",
                                                     2026, true, false, false},
                                           PauseCase{"ClockIn2019", nullptr, 2019, true, true, false},
                                           PauseCase{"Unreadable", "yesterday", 2026, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsManagerTest, TheRunsLengthComesFromTheMonotonicClock) {
  AddAnalytics();
  Frames(30, 0.1f);
  // The wall clock jumps back an hour (a time-zone change): the run is still 3 s long.
  services.clock.AdvanceSeconds(-3600);
  // Thirty frames of 0.1 s give 3; a length taken from the wall clock would be negative here.
  world.SetApplicationPaused(true);
  EXPECT_EQ(services.analytics.Lines(), std::vector<std::string>{"times_per_first_section(timeplayed=3)"});
}

}  // namespace
}  // namespace game::testing
