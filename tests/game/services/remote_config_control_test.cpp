/*
 * Runs the remote settings against a scripted service and checks the fields, the stored
 * preferences and the log. Initializing reads the four values from the preferences, gives them to
 * the service as defaults and starts a fetch, which stays open until the test completes it with a
 * chosen outcome. Only a successful outcome replaces the values and stores them; after any other
 * the seeded ones stay. Preferences must therefore be set before initializing, and remote values
 * before the fetch is completed. Log captures begin just before the step under test, so that they
 * hold its lines alone.
 */
#include "game/services/remote_config_control.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

class RemoteConfigControlTest : public ServicesFixture {
 protected:
  std::vector<int> Values(const RemoteConfigControl& rc) const {
    // The same order as in Stored, so that one expected list can be compared with both the fields
    // and the preferences.
    return {rc.appOpenAds, rc.time_load_startapp, rc.ads_interval, rc.ads_inters_loop};
  }
  std::vector<int> Stored() const {
    // No expected value is negative, so -1 shows a key that was never written.
    return {prefs.GetInt("appOpenAds", -1), prefs.GetInt("time_load_startapp", -1),
            prefs.GetInt("ads_interval", -1), prefs.GetInt("ads_inters_loop", -1)};
  }
  static ConfigInfo Outcome(LastFetchStatus status, FetchFailureReason reason = FetchFailureReason::Invalid) {
    ConfigInfo info;
    info.lastFetchStatus = status;
    info.lastFetchFailureReason = reason;
    // The two times differ, so a log line shows which of them it used: 10:15:00 for the end of
    // throttling, 9:30:05 for the last fetch.
    info.throttledEndTime = *engine::DateTime::FromParts(2026, 3, 14, 10, 15, 0);
    info.fetchTime = *engine::DateTime::FromParts(2026, 3, 14, 9, 30, 5);
    return info;
  }
};

TEST_F(RemoteConfigControlTest, CreationValuesHoldUntilTheStartUpCallsIn) {
  prefs.SetInt("ads_inters_loop", 20);
  auto* rc = AddRemoteConfig();
  EXPECT_EQ(RemoteConfigControl::instance(), rc);
  // The stored 20 is not read on creation: the loop field still has its initial 45, and the
  // service has been given no defaults.
  EXPECT_EQ(Values(*rc), (std::vector<int>{1, 6, 0, 45}));
  EXPECT_FALSE(rc->isDataFetched);
  EXPECT_TRUE(services.remoteConfig.defaults.empty());
}

// A later object takes over as the instance and the earlier one is not consulted, unlike the
// notification manager, where the first one stays.
TEST_F(RemoteConfigControlTest, TheObjectThatWokeLastIsTheInstance) {
  AddRemoteConfig();
  auto* last = Add<RemoteConfigControl>("Second");
  EXPECT_EQ(RemoteConfigControl::instance(), last);
}

TEST_F(RemoteConfigControlTest, InitializingSeedsTheStoredValuesInOrderAndFetchesWithNoCache) {
  prefs.SetInt("ads_interval", 30);
  auto* rc = AddRemoteConfig();
  engine::LogCapture log;
  rc->InitializeRemoteConfig();
  // A key that is not stored falls back to the preference default and not to the field's initial
  // value, so the loop goes from 45 to 0.
  EXPECT_EQ(Values(*rc), (std::vector<int>{1, 6, 30, 0})) << "the preference defaults, and the stored 30";
  const RemoteConfigService::Defaults expected{
      {"appOpenAds", 1}, {"time_load_startapp", 6}, {"ads_interval", 30}, {"ads_inters_loop", 0}};
  EXPECT_EQ(services.remoteConfig.defaults, expected);
  // One fetch with an expiry of zero, so that a cached result is not accepted in place of a new
  // one.
  EXPECT_EQ(services.remoteConfig.expiries, std::vector<double>{0.0});
  EXPECT_TRUE(rc->isServiceInitialized());
  EXPECT_EQ(log.infos(),
            (std::vector<std::string>{"RemoteConfig configured and ready!", "Fetching data..."}));
}

// The task's result and the fetch status are separate: a task can complete while the status is
// still pending. The values are applied only when applied is true.
struct FetchCase {
  const char* name;
  FetchTaskResult task;
  LastFetchStatus status;
  FetchFailureReason reason;
  std::vector<std::string> lines;
  bool applied;
};

class FetchOutcomeTest : public RemoteConfigControlTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(FetchOutcomeTest, LogsTheOutcomeAndAppliesOnlyASuccess) {
  const FetchCase& c = GetParam();
  // 12 differs from the default 0 and from the remote 30, so the final value shows where it came
  // from.
  prefs.SetInt("ads_interval", 12);
  auto* rc = AddRemoteConfig();
  int done = 0;
  rc->OnFetchDone = [&] { ++done; };
  rc->InitializeRemoteConfig();
  services.remoteConfig.remote = {{"appOpenAds", 0}, {"ads_interval", 30.9}, {"ads_inters_loop", 60}};
  // Begun after initializing, whose own two lines would otherwise be among those compared.
  engine::LogCapture log;
  services.remoteConfig.CompleteFetch(c.task, Outcome(c.status, c.reason));
  EXPECT_EQ(log.infos(), c.lines);
  EXPECT_EQ(done, 1) << "OnFetchDone runs whatever the outcome";
  EXPECT_EQ(rc->isDataFetched, c.applied);
  if (c.applied) {
    // time_load_startapp is not defined remotely: the seeded value holds.
    EXPECT_EQ(Values(*rc), (std::vector<int>{0, 6, 30, 60}));
    // All four values are written back, also time_load_startapp, which neither the remote side nor
    // the test had set. Its seeded 6 is now stored.
    EXPECT_EQ(Stored(), (std::vector<int>{0, 6, 30, 60}));
    EXPECT_EQ(services.remoteConfig.activations, 1);
  } else {
    EXPECT_EQ(Values(*rc), (std::vector<int>{1, 6, 12, 0}));
    EXPECT_EQ(services.remoteConfig.activations, 0);
    // A fetch that is not applied leaves the preferences alone, so even the seeded defaults are
    // not written.
    EXPECT_FALSE(prefs.HasKey("appOpenAds"));
  }
}

// The first line comes from the task's result and the second from the status and, for a failure,
// its reason. A failure with the reason Invalid adds no second line. Pending comes with a
// completed task and is still not applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchOutcomeTest,
    ::testing::Values(FetchCase{"Success",
                                FetchTaskResult::Completed,
                                LastFetchStatus::Success,
                                FetchFailureReason::Invalid,
                                {"Fetch completed successfully!",
                                 "Remote data loaded and ready (last fetch time 3/14/2026 9:30:05 AM)."},
                                true},
                      FetchCase{"FailedWithError",
                                FetchTaskResult::Faulted,
                                LastFetchStatus::Failure,
                                FetchFailureReason::Error,
                                {"Fetch encountered an error.", "Fetch failed for unknown reason"},
                                false},
                      FetchCase{
                          "Throttled",
                          FetchTaskResult::Faulted,
                          LastFetchStatus::Failure,
                          FetchFailureReason::Throttled,
                          {"Fetch encountered an error.", "Fetch throttled until 3/14/2026 10:15:00 AM"},
                          false},
                      FetchCase{"Invalid",
                                FetchTaskResult::Faulted,
                                LastFetchStatus::Failure,
                                FetchFailureReason::Invalid,
                                {"Fetch encountered an error."},
                                false},
                      FetchCase{"Pending",
                                FetchTaskResult::Completed,
                                LastFetchStatus::Pending,
                                FetchFailureReason::Invalid,
                                {"Fetch completed successfully!", "Latest Fetch call still pending."},
                                false},
                      FetchCase{"Canceled",
                                FetchTaskResult::Canceled,
                                LastFetchStatus::Failure,
                                FetchFailureReason::Error,
                                {"Fetch canceled.", "Fetch failed for unknown reason"},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

// The remote number, the whole number expected from it, and whether reading it logs an error.
struct ValueCase {
  const char* name;
  double remote;
  int read;
  bool logged;
};

class RemoteValueTest : public RemoteConfigControlTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(RemoteValueTest, ReadsWholeSecondsAndRefusesWhatIsNoNumber) {
  const ValueCase& c = GetParam();
  // The value to fall back on: a number that is refused must leave this 12 in the field and in the
  // preferences.
  prefs.SetInt("ads_interval", 12);
  auto* rc = AddRemoteConfig();
  rc->InitializeRemoteConfig();
  services.remoteConfig.remote = {{"ads_interval", c.remote}};
  engine::LogCapture log;
  services.remoteConfig.CompleteFetch(FetchTaskResult::Completed, Outcome(LastFetchStatus::Success));
  EXPECT_EQ(rc->ads_interval, c.read);
  EXPECT_EQ(prefs.GetInt("ads_interval", -1), c.read);
  EXPECT_EQ(log.errors().size(), c.logged ? 1u : 0u);
}

// Fractions are cut off, so 30.9 gives 30. Numbers that fit an int are held between 0 and 86400,
// which is 24 * 60 * 60: -5 gives 0 and 1e6 gives 86400, without an error. NaN, infinity and 1e12,
// which is above the largest 32-bit int of 2147483647, are refused and logged, and the stored 12
// stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteValueTest,
    ::testing::Values(ValueCase{"Fraction", 30.9, 30, false}, ValueCase{"Negative", -5.0, 0, false},
                      ValueCase{"LongerThanADay", 1e6, 86400, false},
                      ValueCase{"NaN", std::nan(""), 12, true},
                      ValueCase{"Infinity", std::numeric_limits<double>::infinity(), 12, true},
                      ValueCase{"BeyondInt", 1e12, 12, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigControlTest, AFailedFetchOnAFreshInstallLeavesTheLoopAtZero) {
  auto* rc = AddRemoteConfig();
  rc->InitializeRemoteConfig();
  services.remoteConfig.CompleteFetch(FetchTaskResult::Faulted,
                                      Outcome(LastFetchStatus::Failure, FetchFailureReason::Error));
  // The last value is 0 and not the initial 45: initializing has already replaced it with the
  // preference default, and a failed fetch does not bring it back.
  EXPECT_EQ(Values(*rc), (std::vector<int>{1, 6, 0, 0}));
}

TEST_F(RemoteConfigControlTest, AFetchEndingAfterTheObjectWentTouchesNothing) {
  auto* rc = AddRemoteConfig();
  rc->InitializeRemoteConfig();
  // The fetch is still open at this point, so its completion arrives when the object that asked
  // for it is gone. It must neither log nor write a preference.
  world.DestroyImmediate(&rc->gameObject());
  services.remoteConfig.remote = {{"ads_interval", 30}};
  engine::LogCapture log;
  services.remoteConfig.CompleteFetch(FetchTaskResult::Completed, Outcome(LastFetchStatus::Success));
  EXPECT_TRUE(log.entries().empty());
  EXPECT_FALSE(prefs.HasKey("ads_interval"));
}

}  // namespace
}  // namespace game::testing
