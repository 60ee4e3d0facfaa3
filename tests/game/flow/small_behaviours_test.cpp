// The small reusable behaviours: timed hiding, constant spin and the start-up
// scene's hand-over to the game scene.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/world.h"
#include "game/flow/auto_load_scene.h"
#include "game/flow/auto_rotate.h"
#include "game/flow/hide_by_time.h"
#include "game/game_setup.h"
#include "tests/game/fixture/game_fixture.h"

namespace game {
namespace {

class SmallBehavioursTest : public testing::GameFixture {
 protected:
  SmallBehavioursTest() { RegisterGameTypes(); }  // delayed calls find methods by name
};

TEST_F(SmallBehavioursTest, HideByTimeHidesAfterItsTimeEachTimeItIsShown) {
  engine::GameObject* o = world.CreateObjectForBuild("Notice");
  o->AddComponent<HideByTime>()->_timeHide = 0.5f;
  world.FinishBuild(*o);

  Frames(4, 0.1f);
  EXPECT_TRUE(o->activeSelf()) << "hidden before its time";
  Frames(2, 0.1f);
  EXPECT_FALSE(o->activeSelf());

  // Shown again, it waits its full time again.
  o->SetActive(true);
  Frames(4, 0.1f);
  EXPECT_TRUE(o->activeSelf());
  Frames(2, 0.1f);
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(SmallBehavioursTest, AutoRotateTurnsBySpeedPerFixedStepAboutItsOwnAxes) {
  engine::GameObject* o = world.CreateObjectForBuild("Fan");
  // Tipped over, so that a turn about the world's y would differ from one
  // about the object's own y.
  o->transform().setLocalEulerAngles({90.f, 0.f, 0.f});
  o->AddComponent<AutoRotate>()->speed = {0.f, 3.f, 0.f};
  world.FinishBuild(*o);
  const glm::quat start = o->transform().localRotation();

  Frames(10, engine::Time::kFixedDeltaTime);  // one fixed step per frame
  const glm::quat expected = start * engine::EulerToQuat({0.f, 30.f, 0.f});
  EXPECT_GT(std::abs(glm::dot(o->transform().localRotation(), expected)), 0.99999f);

  // The rate is per step: one long frame of five steps turns five times.
  world.Step(5 * engine::Time::kFixedDeltaTime);
  const glm::quat later = expected * engine::EulerToQuat({0.f, 15.f, 0.f});
  EXPECT_GT(std::abs(glm::dot(o->transform().localRotation(), later)), 0.99999f);
}

TEST_F(SmallBehavioursTest, StartUpSceneLoadsTheGameSceneAfterOneSecond) {
  world.SetBuildList({
      [](engine::World& w) { w.CreateObject("Splash")->AddComponent<AutoLoadScene>(); },
      [](engine::World& w) { w.CreateObject("Game"); },
  });
  world.LoadSceneNow(0);

  Frames(19, 0.05f);
  EXPECT_EQ(world.activeSceneIndex(), 0) << "handed over before 1 s";
  EXPECT_NE(world.FindByPath("Splash"), nullptr);
  Frames(5, 0.05f);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(world.FindByPath("Splash"), nullptr);
  EXPECT_NE(world.FindByPath("Game"), nullptr);
}

}  // namespace
}  // namespace game
