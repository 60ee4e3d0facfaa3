// Every class with a class-level instance: what a second object does when it
// wakes, and what the accessor reads once the holder is gone.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "game/flow/camera_move.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/tutorial.h"
#include "game/puzzle/basket_container.h"
#include "game/screens/ui_ingame.h"
#include "game/screens/ui_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/audio_controller.h"
#include "game/services/notification_manager.h"
#include "game/services/remote_config_control.h"
#include "game/services/service_startup.h"
#include "tests/game/fixture/game_fixture.h"

namespace game {
namespace {

// What becomes of a second object: it is removed, it stays while the accessor still returns the
// first, or it stays and the accessor returns it instead.
enum class Second { Destroyed, LivesWithoutTheSlot, TakesTheSlot };

// What one class is expected to do, with its type hidden behind two functions so that a single
// test body serves unrelated classes.
struct Rule {
  std::string name;
  std::function<engine::Component*(engine::GameObject&)> add;
  std::function<engine::Component*()> instance;
  Second second;
  // Whether the first object is marked persistent once it has woken.
  bool firstSurvivesSceneLoads = false;
  // An empty accessor searches the scene for another object of the class.
  bool searchesWhenEmpty = false;
};
// GoogleTest finds this by argument lookup and prints the name in failure messages instead of the
// raw bytes of the rule.
void PrintTo(const Rule& rule, std::ostream* os) {
  *os << rule.name;
}

// Wraps adding a T and reading its accessor as functions on the base component. The two flags at
// the end are persistence, then searching.
template <typename T>
Rule RuleOf(std::string name, T* (*accessor)(), Second second, bool persistent = false,
            bool searches = false) {
  return {std::move(name),
          [](engine::GameObject& o) -> engine::Component* { return o.AddComponent<T>(); },
          [accessor]() -> engine::Component* { return accessor(); },
          second,
          persistent,
          searches};
}

// GameFixture is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class InstanceRulesTest : public testing::GameFixture, public ::testing::WithParamInterface<Rule> {};

TEST_P(InstanceRulesTest, SecondObjectFollowsTheClassRule) {
  const Rule& rule = GetParam();
  // A Ref tests false once its object has been destroyed, which is how the checks below see who is
  // left.
  engine::Ref<engine::Component> first = rule.add(*world.CreateObject("First"));
  Frame();
  // Fatal, because the later checks mean nothing unless the first object holds the slot.
  ASSERT_EQ(rule.instance(), first.get());

  engine::Ref<engine::Component> second = rule.add(*world.CreateObject("Second"));
  Frame();  // destruction happens at the end of the frame
  ASSERT_TRUE(first);
  EXPECT_EQ(static_cast<bool>(second), rule.second != Second::Destroyed);
  // The first object keeps the slot in both other cases, whether the second was destroyed or lives
  // on.
  EXPECT_EQ(rule.instance(), rule.second == Second::TakesTheSlot ? second.get() : first.get());
  EXPECT_EQ(first->gameObject().persistent(), rule.firstSurvivesSceneLoads);
  // The second may be gone by now, so it is tested before use. A survivor must not be persistent
  // under any rule.
  EXPECT_FALSE(second && second->gameObject().persistent());

  // The holder goes: the slot empties (or, for a searching accessor, finds the other).
  engine::Component* holder = rule.instance();
  // The object that does not hold the slot. It is empty when the second was destroyed.
  engine::Ref<engine::Component> other = holder == first.get() ? second : first;
  world.DestroyImmediate(&holder->gameObject());
  // A surviving object is not promoted: with two UIManagers the accessor reads null once the first
  // goes, although the second still lives. AudioController's second object holds the slot, so
  // after its removal the search must find the first.
  EXPECT_EQ(rule.instance(), rule.searchesWhenEmpty ? other.get() : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EveryClass, InstanceRulesTest,
    ::testing::Values(
        RuleOf<GameManager>("GameManager", &GameManager::Instance, Second::Destroyed),
        RuleOf<LevelManager>("LevelManager", &LevelManager::Instance, Second::Destroyed),
        RuleOf<CameraMove>("CameraMove", &CameraMove::Instance, Second::Destroyed),
        RuleOf<Tutorial>("Tutorial", &Tutorial::Instance, Second::Destroyed),
        RuleOf<UIManager>("UIManager", &UIManager::instance, Second::LivesWithoutTheSlot),
        RuleOf<UIIngame>("UIIngame", &UIIngame::instance, Second::LivesWithoutTheSlot),
        RuleOf<AdsManager>("AdsManager", &AdsManager::instance, Second::Destroyed, true),
        RuleOf<AnalyticsManager>("AnalyticsManager", &AnalyticsManager::instance, Second::Destroyed, true),
        RuleOf<ServiceStartup>("ServiceStartup", &ServiceStartup::instance, Second::Destroyed, true),
        // Claims its slot before its first frame rather than on waking.
        RuleOf<NotificationManager>("NotificationManager", &NotificationManager::instance, Second::Destroyed,
                                    true),
        RuleOf<RemoteConfigControl>("RemoteConfigControl", &RemoteConfigControl::instance,
                                    Second::TakesTheSlot),
        RuleOf<BasketContainer>(
            "BasketContainer", +[] { return BasketContainer::I.get(); }, Second::TakesTheSlot),
        RuleOf<AudioController>("AudioController", &AudioController::Instance, Second::TakesTheSlot, false,
                                true)),
    [](const ::testing::TestParamInfo<Rule>& info) { return info.param.name; });

}  // namespace
}  // namespace game
