/*
 * Steps ServiceStartup frame by frame against scripted services and checks what it sets off: the
 * attribution start, the repeated dependency check, the handover to the remote configuration and
 * the freezing of play. A dependency check stays open until a test answers it with Complete, so
 * the order of Frame and Complete calls steers each case. The last test works on GameTimeScale
 * alone.
 */
#include "game/services/service_startup.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "game/services/game_time_scale.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

class ServiceStartupTest : public ServicesFixture {
 protected:
  ServiceStartup* AddStartup() { return Add<ServiceStartup>("Services"); }
};

TEST_F(ServiceStartupTest, StartsAttributionWithTheDeploymentKeysBeforeTheFirstFrame) {
  AddStartup();
  EXPECT_FALSE(services.attribution.started);
  Frame();
  EXPECT_TRUE(services.attribution.started);
  EXPECT_EQ(services.attribution.devKey, services.deployment.attributionDevKey);
  EXPECT_EQ(services.attribution.appId, services.deployment.appId);
}

TEST_F(ServiceStartupTest, ChecksEverySecondUpTo60TimesThenGivesUp) {
  auto* rc = AddRemoteConfig();
  auto* s = AddStartup();
  engine::LogCapture log;
  Frame(0.5f);
  EXPECT_EQ(services.dependencies.checks(), 1u);
  // Each round answers the open check, then passes 0.5 + 0.5 = 1 s so the next can start. Counting
  // the check from the first frame, round 59 starts number 60 and round 60 answers it; the last
  // ten rounds find nothing open and add no error.
  for (int i = 0; i < 70; ++i) {
    services.dependencies.Complete(DependencyStatus::UpdateRequired);
    Frame(0.5f);
    Frame(0.5f);
  }
  EXPECT_EQ(services.dependencies.checks(), 60u);
  EXPECT_EQ(s->checksStarted(), 60);
  EXPECT_EQ(log.errors().size(), 60u);
  EXPECT_EQ(log.errors().front(), "Could not resolve all service dependencies: UpdateRequired");
  EXPECT_FALSE(rc->isServiceInitialized());
  EXPECT_EQ(rc->ads_inters_loop, 45) << "the creation value for the whole run";
}

TEST_F(ServiceStartupTest, ASuccessfulCheckHandsOverToTheRemoteConfiguration) {
  prefs.SetInt("ads_interval", 20);
  auto* rc = AddRemoteConfig();
  AddStartup();
  Frame();
  // Disabled counts as a failure, so a second check follows one second later.
  services.dependencies.Complete(DependencyStatus::Disabled);
  Frames(2, 0.5f);
  ASSERT_EQ(services.dependencies.checks(), 2u);
  engine::LogCapture log;
  services.dependencies.Complete(DependencyStatus::Available);
  EXPECT_TRUE(rc->isServiceInitialized());
  EXPECT_EQ(rc->ads_interval, 20);
  EXPECT_EQ(services.remoteConfig.pendingFetches(), 1u);
  EXPECT_EQ(log.infos().front(), "Services ready: analytics and remote configuration can run");
  Frames(10, 0.5f);
  EXPECT_EQ(services.dependencies.checks(), 2u) << "no check after a success";
}

TEST_F(ServiceStartupTest, ALateSuccessAfterALaterCheckStartedSeedsAgain) {
  AddRemoteConfig();
  AddStartup();
  Frame();
  Frames(2, 0.5f);  // a second check starts while the first is open
  ASSERT_EQ(services.dependencies.pending(), 2u);
  services.dependencies.Complete(DependencyStatus::Available);
  services.dependencies.Complete(DependencyStatus::Available);
  // Each success hands over by itself: two answers, two fetches.
  EXPECT_EQ(services.remoteConfig.pendingFetches(), 2u);
}

TEST_F(ServiceStartupTest, ASecondStartUpDestroysItselfAndTheFirstSurvivesSceneChanges) {
  auto* first = AddStartup();
  // The Ref turns false once its object is destroyed, which a raw pointer could not show.
  engine::Ref<ServiceStartup> second(Add<ServiceStartup>("Services2"));
  Frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(services.dependencies.checks(), 1u);
  // The only scene in the list builds just Fresh, so the first startup has to outlive the load to
  // remain the instance.
  world.SetBuildList({[](engine::World& w) { w.CreateObject("Fresh"); }});
  world.LoadSceneNow(0);
  EXPECT_EQ(ServiceStartup::instance(), first);
}

TEST_F(ServiceStartupTest, TheSocialServiceHidingTheGameFreezesPlayUntilItShowsAgain) {
  AddStartup();
  Frame();
  ASSERT_TRUE(services.social.IsInitialized());
  services.social.SetGameShown(false);
  EXPECT_EQ(world.time().timeScale(), 0.f);
  services.social.SetGameShown(true);
  EXPECT_EQ(world.time().timeScale(), 1.f);
}

TEST_F(ServiceStartupTest, WithoutACheckOnThePlatformTheCreationValuesHold) {
  // Cleared before the startup is added, so its first frame already finds no check to run.
  platform.dependencies = nullptr;
  auto* rc = AddRemoteConfig();
  engine::LogCapture log;
  AddStartup();
  Frames(5, 1.f);
  EXPECT_TRUE(log.errors().empty());
  EXPECT_FALSE(rc->isServiceInitialized());
}

// Either reason holds play at 0; only when both let go does it run again.
TEST_F(ServiceStartupTest, TheTimeScaleRunsOnlyWhenNoReasonHoldsIt) {
  using R = GameTimeScale::Reason;
  GameTimeScale::Hold(world, R::TimedInterstitial);
  GameTimeScale::Hold(world, R::GameHidden);
  GameTimeScale::Release(world, R::TimedInterstitial);
  // One of two reasons is left, so the scale stays 0; a release that simply wrote 1 would resume
  // play while the game is hidden.
  EXPECT_EQ(world.time().timeScale(), 0.f);
  EXPECT_TRUE(GameTimeScale::IsHeld(world, R::GameHidden));
  GameTimeScale::Release(world, R::GameHidden);
  EXPECT_EQ(world.time().timeScale(), 1.f);
  GameTimeScale::Release(world, R::GameHidden);  // letting go twice is harmless
  EXPECT_EQ(world.time().timeScale(), 1.f);
}

}  // namespace
}  // namespace game::testing
