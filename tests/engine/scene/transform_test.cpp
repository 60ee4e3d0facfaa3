#include "engine/scene/transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/scene/singleton.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, EulerAnglesRoundTripInDegreesAndRotateZThenXThenY) {
  for (const glm::vec3 e : {glm::vec3(0, 30, 0), glm::vec3(10, 200, 45), glm::vec3(300, 15, 350)})
    ExpectNear(QuatToEuler(EulerToQuat(e)), e, 1e-3f);
  // Yaw 90 turns forward (+z) to +x; pitch 90 turns forward down to -y.
  ExpectNear(EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
  // Order: z first, then x, then y.
  const glm::quat composed = EulerToQuat({0, 90, 0}) * EulerToQuat({90, 0, 0}) * EulerToQuat({0, 0, 90});
  ExpectNear(EulerToQuat({90, 90, 90}) * glm::vec3(1, 2, 3), composed * glm::vec3(1, 2, 3));
}

TEST(TransformTest, WorldPlacementThroughAScaledRotatedParent) {
  World w;
  GameObject* p = w.CreateObject("p");
  p->transform().setPosition({1, 2, 3});
  p->transform().setEulerAngles({0, 90, 0});
  p->transform().setLocalScale({2, 2, 2});
  GameObject* c = w.CreateObject("c", &p->transform());
  c->transform().setLocalPosition({0, 0, 1});
  ExpectNear(c->transform().position(), {3, 2, 3});
  ExpectNear(c->transform().forward(), {1, 0, 0});
  c->transform().setPosition({1, 2, 5});
  ExpectNear(c->transform().localPosition(), {-1, 0, 0});
  ExpectNear(p->transform().InverseTransformPoint(p->transform().TransformPoint({4, 5, 6})), {4, 5, 6});
}

TEST(TransformTest, ReparentingKeepsOrSetsTheWorldPlacement) {
  World w;
  GameObject* a = w.CreateObject("a");
  a->transform().setPosition({10, 0, 0});
  GameObject* b = w.CreateObject("b");
  b->transform().setPosition({0, 5, 0});
  b->transform().SetParent(&a->transform(), true);
  ExpectNear(b->transform().position(), {0, 5, 0});
  ExpectNear(b->transform().localPosition(), {-10, 5, 0});
  b->transform().SetParent(nullptr, false);
  ExpectNear(b->transform().position(), {-10, 5, 0});
  // A cycle is refused.
  b->transform().SetParent(&a->transform());
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST(TransformTest, ChildOrderAndIndices) {
  World w;
  GameObject* p = w.CreateObject("p");
  GameObject* x = w.CreateObject("x", &p->transform());
  GameObject* y = w.CreateObject("y", &p->transform());
  GameObject* z = w.CreateObject("z", &p->transform());
  EXPECT_EQ(z->transform().GetSiblingIndex(), 2);
  z->transform().SetSiblingIndex(0);
  EXPECT_EQ(&p->transform().GetChild(0)->gameObject(), z);
  EXPECT_EQ(&p->transform().GetChild(1)->gameObject(), x);
  EXPECT_EQ(p->transform().GetChild(3), nullptr);
  EXPECT_EQ(p->transform().GetChild(-1), nullptr);
  EXPECT_EQ(w.FindByPath("p/y"), y);
  EXPECT_EQ(w.FindByPath("p/q"), nullptr);
}

struct Marker : Component {};

TEST(FindTest, ComponentsInChildrenDepthFirstWithOrWithoutInactive) {
  World w;
  GameObject* root = w.CreateObject("root");
  GameObject* a = w.CreateObject("a", &root->transform());
  GameObject* a1 = w.CreateObject("a1", &a->transform());
  GameObject* b = w.CreateObject("b", &root->transform());
  Marker* ma1 = a1->AddComponent<Marker>();
  Marker* mb = b->AddComponent<Marker>();
  Marker* ma = a->AddComponent<Marker>();
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{ma, ma1, mb}));
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{mb}));
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), ma);
  EXPECT_EQ(w.FindObjectOfType<Marker>(), mb);
  EXPECT_EQ(a1->GetComponentInParent<Marker>(), ma1);
}

struct Other : Component {};

// Lookups are cached per type: the cache must follow added and removed components.
TEST(FindTest, GetComponentSeesComponentsAddedAndRemovedAfterALookup) {
  World w;
  GameObject* o = w.CreateObject("o");
  EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
  o->AddComponent<Other>();
  Marker* m = o->AddComponent<Marker>();
  EXPECT_EQ(o->GetComponent<Marker>(), m);
  EXPECT_EQ(o->GetComponent<Component>(), o->GetComponent<Other>());  // the first that fits
  w.DestroyImmediate(o->GetComponent<Other>());
  EXPECT_EQ(o->GetComponent<Other>(), nullptr);
  EXPECT_EQ(o->GetComponent<Component>(), m);
}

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
