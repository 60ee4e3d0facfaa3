/*
 * Checks how a transform's world placement follows from its local values and its parents, how
 * Euler angles in degrees map to rotations, and what re-parenting does to placement and to the
 * order of children. Expected positions are worked out by hand and compared within a tolerance,
 * since they pass through float rotations.
 */
#include "engine/scene/transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/scene/world.h"

namespace engine {
namespace {

// Compares each axis on its own, so eps bounds the error per coordinate and not the distance.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, EulerAnglesRoundTripInDegreesAndRotateZThenXThenY) {
  // One rotation can be written as several sets of angles. These have each angle from 0 up to 360
  // and no pitch between 90 and 270, and they come back unchanged.
  for (const glm::vec3 e : {glm::vec3(0, 30, 0), glm::vec3(10, 200, 45), glm::vec3(300, 15, 350)})
    ExpectNear(QuatToEuler(EulerToQuat(e)), e, 1e-3f);
  // Yaw 90 turns forward (+z) to +x; pitch 90 turns forward down to -y.
  ExpectNear(EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
  // Order: z first, then x, then y.
  const glm::quat composed = EulerToQuat({0, 90, 0}) * EulerToQuat({90, 0, 0}) * EulerToQuat({0, 0, 90});
  // Worked through, (1,2,3) becomes (-2,1,3) by z, (-2,-3,1) by x and (1,-3,2) by y; a different
  // order would end elsewhere.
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
  // The local (0,0,1) is scaled to (0,0,2), turned by the yaw to (2,0,0) and moved by (1,2,3).
  ExpectNear(c->transform().position(), {3, 2, 3});
  ExpectNear(c->transform().forward(), {1, 0, 0});
  c->transform().setPosition({1, 2, 5});
  // The way back: the world offset (0,0,2) turns to (-2,0,0) in the parent's axes, and the scale
  // of 2 halves it.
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
  // Keeping the world place under a parent at x = 10 makes the local x 0 - 10 = -10.
  ExpectNear(b->transform().localPosition(), {-10, 5, 0});
  // With false the local numbers stay and now count from the root, so b jumps to (-10,5,0).
  b->transform().SetParent(nullptr, false);
  ExpectNear(b->transform().position(), {-10, 5, 0});
  // A cycle is refused.
  b->transform().SetParent(&a->transform());
  // b is already below a, so this would make a its own ancestor; a stays at the root.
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

  // Last among its siblings whatever its own children; re-parenting to the
  // same parent does the same.
  z->transform().SetAsLastSibling();
  EXPECT_EQ(&p->transform().GetChild(2)->gameObject(), z);
  // The order was x, y, z. Naming the same parent again still moves x to the end, giving y, z, x.
  x->transform().SetParent(&p->transform());
  EXPECT_EQ(&p->transform().GetChild(2)->gameObject(), x);
  EXPECT_EQ(&p->transform().GetChild(0)->gameObject(), y);
}

}  // namespace
}  // namespace engine
