// The one-instance bases: the last to wake, or the first that survives scene
// changes.
#include "engine/scene/singleton.h"

#include <gtest/gtest.h>

#include "engine/scene/world.h"

namespace engine {
namespace {

struct Audio : Singleton<Audio> {};
struct Keeper : PersistentSingleton<Keeper> {};

TEST(SingletonTest, LastAwakeWinsAnyDestroyClearsAndEmptyInstanceSearches) {
  World w;
  Audio* first = w.CreateObject("a1")->AddComponent<Audio>();
  Audio* second = w.CreateObject("a2")->AddComponent<Audio>();
  EXPECT_EQ(Audio::Instance(), second);
  w.DestroyImmediate(&first->gameObject());
  // Cleared by the destroy of another object of the class, then found again.
  EXPECT_EQ(Audio::Instance(), second);
  w.DestroyImmediate(&second->gameObject());
  EXPECT_EQ(Audio::Instance(), nullptr);
}

TEST(SingletonTest, PersistentFirstWinsLaterDestroysItselfAndEmptyCreates) {
  World w;
  w.SetBuildList({[](World&) {}});
  Keeper* first = w.CreateObject("k1")->AddComponent<Keeper>();
  GameObject* second = w.CreateObject("k2");
  second->AddComponent<Keeper>();
  w.Step(0.01f);
  EXPECT_EQ(w.FindByPath("k2"), nullptr);
  EXPECT_EQ(Keeper::Instance(), first);
  w.LoadSceneNow(0);
  EXPECT_EQ(Keeper::Instance(), first);
  w.DestroyImmediate(&first->gameObject());
  Keeper* created = Keeper::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_NE(created, first);
}

}  // namespace
}  // namespace engine
