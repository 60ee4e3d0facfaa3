// Ray casts against box colliders: nearest hit, full world placement of the
// box, layer masks, length limit, and which colliders take part.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

constexpr float kEps = 1e-4f;

BoxCollider* AddBox(World& w, const std::string& name, glm::vec3 position, int layer = 0,
                    Transform* parent = nullptr) {
  GameObject* o = w.CreateObject(name, parent);
  o->setLayer(layer);
  o->transform().setLocalPosition(position);
  return o->AddComponent<BoxCollider>();
}

// Three unit boxes along +z in front of a ray from the origin: "near" at z 5
// on layer 1, "mid" at z 10 on layer 2, "far" at z 20 on layer 2.
class RaycastScene : public ::testing::Test {
 public:
  World world;
  BoxCollider* nearBox = AddBox(world, "near", {0, 0, 5}, 1);
  BoxCollider* midBox = AddBox(world, "mid", {0, 0, 10}, 2);
  BoxCollider* farBox = AddBox(world, "far", {0, 0, 20}, 2);
  Ray forward{{0, 0, 0}, {0, 0, 1}};
};

struct Case {
  const char* name;
  void (*prepare)(RaycastScene&);
  float maxDistance;
  uint32_t mask;
  const char* expected;  // name of the object hit, or null for no hit
  float distance;
};

class RaycastCaseTest : public RaycastScene, public ::testing::WithParamInterface<Case> {};

TEST_P(RaycastCaseTest, HitsExpectedCollider) {
  const Case& c = GetParam();
  if (c.prepare) c.prepare(*this);
  auto hit = Physics::Raycast(world, forward, c.maxDistance, LayerMask{c.mask});
  if (!c.expected) {
    EXPECT_FALSE(hit) << "hit " << hit->collider->gameObject().name();
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
  EXPECT_NEAR(hit->distance, c.distance, kEps);
  EXPECT_NEAR(hit->point.z, c.distance, kEps);
  EXPECT_NEAR(hit->normal.z, -1.f, kEps);
}

constexpr uint32_t kAll = ~0u;

INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastCaseTest,
    ::testing::Values(Case{"NearestOfSeveral", nullptr, 100.f, kAll, "near", 4.5f},
                      Case{"MaskExcludesNearer", nullptr, 100.f, 1u << 2, "mid", 9.5f},
                      Case{"MaskWithNoLayerHitsNothing", nullptr, 100.f, 1u << 3, nullptr, 0.f},
                      Case{"JustInsideLength", nullptr, 4.5001f, kAll, "near", 4.5f},
                      Case{"JustOutsideLength", nullptr, 4.4999f, kAll, nullptr, 0.f},
                      Case{"LengthCutsOffFartherWhenNearerMasked", nullptr, 9.4f, 1u << 2, nullptr, 0.f},
                      Case{"DisabledColliderSkipped", [](RaycastScene& s) { s.nearBox->setEnabled(false); },
                           100.f, kAll, "mid", 9.5f},
                      Case{"ReenabledColliderHitAgain",
                           [](RaycastScene& s) {
                             s.nearBox->setEnabled(false);
                             s.nearBox->setEnabled(true);
                           },
                           100.f, kAll, "near", 4.5f},
                      Case{"InactiveObjectSkipped",
                           [](RaycastScene& s) { s.nearBox->gameObject().SetActive(false); }, 100.f, kAll,
                           "mid", 9.5f},
                      Case{"InactiveParentSkipped",
                           [](RaycastScene& s) {
                             GameObject* parent = s.world.CreateObject("parent");
                             s.nearBox->transform().SetParent(&parent->transform());
                             parent->SetActive(false);
                           },
                           100.f, kAll, "mid", 9.5f},
                      Case{"DestroyedColliderSkipped",
                           [](RaycastScene& s) { s.world.DestroyImmediate(&s.nearBox->gameObject()); }, 100.f,
                           kAll, "mid", 9.5f},
                      Case{"LayerChangeSeenByNextCast",
                           [](RaycastScene& s) { s.nearBox->gameObject().setLayer(2); }, 100.f, 1u << 2,
                           "near", 4.5f},
                      Case{"OriginInsideBoxDoesNotHitIt",
                           [](RaycastScene& s) {
                             s.nearBox->transform().setLocalPosition({0, 0, 0});
                           },
                           100.f, kAll, "mid", 9.5f},
                      Case{"BoxBehindOriginMissed",
                           [](RaycastScene& s) {
                             s.nearBox->transform().setLocalPosition({0, 0, -5});
                           },
                           100.f, kAll, "mid", 9.5f},
                      Case{"BoxBesideRayMissed",
                           [](RaycastScene& s) {
                             s.nearBox->transform().setLocalPosition({0.51f, 0, 5});
                           },
                           100.f, kAll, "mid", 9.5f},
                      Case{"ColliderCenterOffset",
                           [](RaycastScene& s) {
                             s.farBox->center = {0, 0, -17};
                           },
                           100.f, 1u << 2, "far", 2.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastScene, TriggersHitUnlessIgnored) {
  nearBox->isTrigger = true;
  EXPECT_EQ(Physics::Raycast(world, forward)->collider, nearBox);
  EXPECT_EQ(Physics::Raycast(world, forward, 100.f, Physics::kAllLayers, QueryTriggers::Ignore)->collider,
            midBox);
}

TEST_F(RaycastScene, DirectionNeedNotBeUnitLength) {
  auto hit = Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 7}}, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, kEps);
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 0}}, 100.f));
}

TEST(PhysicsRegistry, FollowsEnabledCollidersAndOutlivesTheLast) {
  World world;
  EXPECT_EQ(PhysicsWorld::Of(world), nullptr);
  BoxCollider* a = AddBox(world, "a", {0, 0, 5});
  BoxCollider* b = AddBox(world, "b", {0, 0, 6});
  ASSERT_NE(PhysicsWorld::Of(world), nullptr);
  EXPECT_EQ(PhysicsWorld::Of(world)->colliders().size(), 2u);
  a->setEnabled(false);
  EXPECT_EQ(PhysicsWorld::Of(world)->colliders(), std::vector<BoxCollider*>{b});
  world.DestroyImmediate(b);
  ASSERT_NE(PhysicsWorld::Of(world), nullptr);
  EXPECT_TRUE(PhysicsWorld::Of(world)->colliders().empty());
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}}));
  a->setEnabled(true);
  EXPECT_EQ(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}})->collider, a);
}

// A collider switched off and on again joins at the end of the registry; the
// next time it leaves it is the last entry, and it must still come back.
TEST(PhysicsRegistry, LastEntrySwitchedOffAndOnRejoins) {
  World world;
  BoxCollider* a = AddBox(world, "a", {0, 0, 5});
  AddBox(world, "b", {0, 0, 9});
  for (int round = 0; round < 3; ++round) {
    a->setEnabled(false);
    a->setEnabled(true);
    EXPECT_EQ(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}})->collider, a) << "round " << round;
  }
  EXPECT_EQ(PhysicsWorld::Of(world)->colliders().size(), 2u);
}

TEST(PhysicsRegistry, TemplateCollidersJoinWhenTheBuildFinishes) {
  World world;
  GameObject* o = world.CreateObjectForBuild("built");
  o->transform().setLocalPosition({0, 0, 5});
  o->AddComponent<BoxCollider>();
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}}));
  world.FinishBuild(*o);
  EXPECT_TRUE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}}));
}

// What a cast reported when it walked every registered collider in order.
std::optional<RaycastHit> WalkEveryCollider(const World& world, const Ray& ray, LayerMask mask) {
  const Ray unit{ray.origin, ray.direction / glm::length(ray.direction)};
  std::optional<RaycastHit> best;
  float limit = 100.f;
  for (const BoxCollider* c : PhysicsWorld::Of(world)->colliders()) {
    if (!mask.Contains(c->gameObject().layer())) continue;
    if (auto hit = c->Raycast(unit, limit); hit && (!best || hit->distance < best->distance)) {
      best = hit;
      limit = hit->distance;
    }
  }
  return best;
}

// The per-layer lists give a cast exactly the hit of a walk over every
// collider, ties between coincident boxes on different layers included, as
// colliders leave, come back and change layers.
TEST(PhysicsRegistry, LayerListsGiveTheHitOfAWalkOverEveryCollider) {
  World world;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> across(-3.f, 3.f), along(4.f, 30.f);
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 40; ++i) {
    const glm::vec3 at{across(rng), across(rng), along(rng)};
    // Every fourth box has a twin in the same place on another layer, added
    // later: a tie the registry order settles.
    const int layer = static_cast<int>(rng() % 4);
    boxes.push_back(AddBox(world, "box" + std::to_string(i), at, layer));
    if (i % 4 == 0) boxes.push_back(AddBox(world, "twin" + std::to_string(i), at, (layer + 1) % 4));
  }
  boxes.push_back(AddBox(world, "unlisted", {0, 0, 3}, 40));  // no mask holds layer 40

  const uint32_t masks[] = {~0u, 1u << 0, 1u << 1, (1u << 2) | (1u << 3), (1u << 1) | (1u << 3)};
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 8; ++i) {
      BoxCollider* b = boxes[rng() % boxes.size()];
      switch (rng() % 3) {
        case 0:
          b->setEnabled(!b->enabled());
          break;
        case 1:
          b->gameObject().setLayer(static_cast<int>(rng() % 4));
          break;
        default:
          b->gameObject().SetActive(!b->gameObject().activeSelf());
          break;
      }
    }
    for (int r = 0; r < 40; ++r) {
      const Ray ray{{across(rng) * 0.3f, across(rng) * 0.3f, 0}, {across(rng) * 0.1f, across(rng) * 0.1f, 1}};
      for (uint32_t mask : masks) {
        const auto got = Physics::Raycast(world, ray, 100.f, LayerMask{mask});
        const auto want = WalkEveryCollider(world, ray, LayerMask{mask});
        ASSERT_EQ(got.has_value(), want.has_value()) << "round " << round << " ray " << r << " mask " << mask;
        if (!got) continue;
        EXPECT_EQ(got->collider, want->collider) << "round " << round << " ray " << r << " mask " << mask;
        EXPECT_EQ(got->distance, want->distance);
      }
    }
  }
}

// A box under a rotated, non-uniformly scaled parent, itself rotated and
// scaled: hits land exactly on its world-space surface.
class OrientedBox : public ::testing::Test {
 protected:
  World world;
  GameObject* parent = world.CreateObject("parent");
  BoxCollider* box = nullptr;
  glm::mat4 toWorld{1.f};

  void SetUp() override {
    parent->transform().setLocalPosition({1, -2, 8});
    parent->transform().setLocalEulerAngles({0, 30, 0});
    parent->transform().setLocalScale({2, 1, 0.5f});
    box = AddBox(world, "box", {0.5f, 0.25f, 1}, 0, &parent->transform());
    box->transform().setLocalEulerAngles({20, 0, 40});
    box->transform().setLocalScale({1, 3, 2});
    box->center = {0.1f, -0.2f, 0.3f};
    box->size = {1.5f, 0.5f, 2};
    toWorld = box->transform().localToWorldMatrix();
  }
  glm::vec3 ToWorld(glm::vec3 local) const { return glm::vec3(toWorld * glm::vec4(local, 1.f)); }
};

TEST_F(OrientedBox, HitLiesOnTheFaceItWasAimedAt) {
  // Aim at the centre of each face of the local box from outside along its outward normal.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toWorld)));
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.f, 1.f}) {
      glm::vec3 local = box->center;
      local[axis] += sign * box->size[axis] * 0.5f;
      glm::vec3 localNormal(0.f);
      localNormal[axis] = sign;
      const glm::vec3 target = ToWorld(local);
      const glm::vec3 outward = glm::normalize(normalMatrix * localNormal);
      // Come in slightly askew so the ray is not along any box axis.
      const glm::vec3 origin = target + outward * 10.f + glm::vec3(0.01f, 0.02f, -0.015f);
      const Ray ray{origin, glm::normalize(target - origin)};
      auto hit = Physics::Raycast(world, ray, 100.f);
      ASSERT_TRUE(hit) << "axis " << axis << " sign " << sign;
      EXPECT_EQ(hit->collider, box);
      EXPECT_LT(glm::length(hit->point - target), 1e-3f) << "axis " << axis << " sign " << sign;
      EXPECT_NEAR(hit->distance, glm::length(target - origin), 1e-3f);
      EXPECT_LT(glm::length(hit->normal - outward), 1e-3f);
      // On the surface: the local coordinate of the hit sits on the face plane.
      const glm::vec3 back = glm::vec3(glm::inverse(toWorld) * glm::vec4(hit->point, 1.f));
      EXPECT_NEAR(back[axis], local[axis], 1e-3f);
    }
  }
}

TEST_F(OrientedBox, RayJustPastAnEdgeMisses) {
  // A point just outside the box's +x face, beyond its +y edge, seen along the face.
  glm::vec3 local = box->center;
  local.x += box->size.x * 0.5f - 0.01f;
  local.y += box->size.y * 0.5f + 0.01f;
  const glm::vec3 along = glm::normalize(glm::vec3(toWorld * glm::vec4(0, 0, 1, 0)));
  const glm::vec3 origin = ToWorld(local) - along * 20.f;
  EXPECT_FALSE(Physics::Raycast(world, Ray{origin, along}, 100.f));
  local.y -= 0.02f;  // now just inside the edge
  EXPECT_TRUE(Physics::Raycast(world, Ray{ToWorld(local) - along * 20.f, along}, 100.f));
}

TEST_F(OrientedBox, ZeroScaleHitsNothing) {
  parent->transform().setLocalScale({1, 0, 1});
  EXPECT_FALSE(Physics::Raycast(world, Ray{ToWorld(box->center) - glm::vec3(0, 0, 20), {0, 0, 1}}, 100.f));
}

}  // namespace
}  // namespace engine
