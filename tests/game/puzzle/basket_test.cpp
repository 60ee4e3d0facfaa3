// Basket grids, nearest cells, locks, the lock decoration and the container.
#include <bit>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/animator.h"
#include "game/puzzle/basket_container.h"
#include "game/puzzle/rewarded_box.h"
#include "tests/game/puzzle/puzzle_scene.h"

namespace game::testing {
namespace {

// Checks baskets on their own: where their cells lie, which cell is nearest to a point, how a lock
// and its decoration are settled, and how the container and the mode events treat them. The grid,
// nearest-cell and lock checks run over tables of cases whose name field becomes the test name.
// Cell indices run against the axes, so index 0 has the largest local coordinate, and the expected
// values rest on that. Tests that build objects by hand set the components' fields first, then
// call FinishBuild and run a frame before they look at the result.
struct GridCase {
  const char* name;
  int width, depth;
  std::vector<float> xs, zs;  // coordinate of each x / z index
};

class BasketGridTest : public PuzzleScene, public ::testing::WithParamInterface<GridCase> {};

TEST_P(BasketGridTest, CellsCarryBitIdenticalCoordinatesPerIndex) {
  const GridCase& c = GetParam();
  Basket* b = MakeBasket({.width = c.width, .depth = c.depth});
  // The loops below index by x up to the width, so a wrong outer size must stop the test here.
  ASSERT_EQ(b->gridElements.size(), static_cast<size_t>(c.width));
  for (int x = 0; x < c.width; ++x) {
    for (int z = 0; z < c.depth; ++z) {
      const Grid& g = b->GetGrid(x, z);
      // Comparing the bits is stricter than ==, which would take -0.f for 0.f and so miss a change
      // in how the coordinate is worked out.
      EXPECT_EQ(std::bit_cast<uint32_t>(g.localPosition.x), std::bit_cast<uint32_t>(c.xs[x]))
          << x << "," << z;
      EXPECT_EQ(std::bit_cast<uint32_t>(g.localPosition.z), std::bit_cast<uint32_t>(c.zs[z]))
          << x << "," << z;
      EXPECT_EQ(g.localPosition.y, 0.f);
      EXPECT_EQ(g.height, 0);
    }
  }
  // Coordinates fall as indices rise, so the first cell is the maximum corner and the last one the
  // minimum: for W3D2 these are (1, 0, 0.5) and (-1, 0, -0.5).
  EXPECT_EQ(b->maxLocalPos, b->GetGrid(0, 0).localPosition);
  EXPECT_EQ(b->minLocalPos, b->GetGrid(c.width - 1, c.depth - 1).localPosition);
}

// Each coordinate is (count - 1) / 2 minus the index: a width of 4 gives 1.5, 0.5, -0.5, -1.5 and
// a width of 1 gives 0. These halves are exact in a float, which the bit comparison needs.
INSTANTIATE_TEST_SUITE_P(
    Puzzle, BasketGridTest,
    ::testing::Values(GridCase{"W3D2", 3, 2, {1.f, 0.f, -1.f}, {0.5f, -0.5f}},
                      GridCase{"W1D3", 1, 3, {0.f}, {1.f, 0.f, -1.f}},
                      GridCase{"W4D4", 4, 4, {1.5f, 0.5f, -0.5f, -1.5f}, {1.5f, 0.5f, -0.5f, -1.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

class BasketTest : public PuzzleScene {};

// Scan order is x first, then z within it. In the four-way case the cells (1,0), (1,1), (2,0) and
// (2,1) all lie about 0.707 away, and (1,0) comes first.
TEST_F(BasketTest, NearestCellPrefersTheFirstInScanOrderOnTies) {
  Basket* b = MakeBasket({.width = 3, .depth = 2});
  // Halfway between x = 0 (local x 1) and x = 1 (local x 0), on row z = 1.
  EXPECT_EQ(b->GetPosClosestGridElement({0.5f, 0.f, -0.5f}), glm::ivec2(0, 1));
  // Halfway between z = 0 and z = 1 on column x = 2.
  EXPECT_EQ(b->GetPosClosestGridElement({-1.f, 0.f, 0.f}), glm::ivec2(2, 0));
  // Four-way tie in the middle of a 2x2 block.
  EXPECT_EQ(b->GetPosClosestGridElement({-0.5f, 0.f, 0.f}), glm::ivec2(1, 0));
  // The point is beyond the search limit of 500000, so no cell is accepted and the default (0, 0)
  // comes back. By distance alone it would have been (1, 0), whose local x is 0.
  EXPECT_EQ(b->GetPosClosestGridElement({0.f, 0.f, 600000.f}), glm::ivec2(0, 0));
  // Comparing addresses shows that the result is the basket's own cell and not a copy.
  EXPECT_EQ(&b->GetClosestGridElement({-1.f, 3.f, -0.5f}), &b->GetGrid(2, 1));
}

TEST_F(BasketTest, WorldPositionsFollowTheBasketsWholePlacement) {
  Basket* b = MakeBasket({.width = 4, .depth = 3, .position = {2.f, 1.f, -3.f}, .yaw = 90.f, .scale = 2.f});
  // Local +x turns to world -z under a 90 degree yaw; the scale doubles it.
  const glm::vec3 p = b->GetGridElementWorldPosition(b->GetGrid(0, 0));
  // Cell (0, 0) of a 4 by 3 basket is at local (1.5, 0, 1). Turned and doubled, its local z gives
  // +2 in world x and its local x gives -3 in world z, so it ends at (4, 1, -6).
  EXPECT_NEAR(p.x, 2.f + 2.f * 1.f, 1e-4f);
  EXPECT_NEAR(p.y, 1.f, 1e-4f);
  EXPECT_NEAR(p.z, -3.f - 2.f * 1.5f, 1e-4f);
  // A yaw keeps the cells level, so lifting the point by 0.3 adds the same height difference to
  // each of them and the nearest cell stays the same.
  for (int x = 0; x < 4; ++x)
    for (int z = 0; z < 3; ++z)
      EXPECT_EQ(b->GetPosClosestGridElement(b->GetGridElementWorldPosition(b->GetGrid(x, z)) +
                                            glm::vec3(0, 0.3f, 0)),
                glm::ivec2(x, z));
  EXPECT_EQ(b->GetInitialPosition(), glm::vec3(2.f, 1.f, -3.f));
}

// The nearest cell found from the basket's own space is the one a scan of
// every cell finds, first in scan order on ties, for baskets turned, scaled
// and parented, at points across the grid (cell centres, midpoints, corners),
// above it, beside it and far off.
struct PoseCase {
  // The cases below are filled by position, so the order of these fields matters. The last three
  // have defaults and can be left out; the parent values go to the shelf above the basket.
  const char* name;
  int width, depth;
  glm::vec3 position, euler;
  glm::vec3 scale{1.f};
  glm::vec3 parentEuler{0.f};
  glm::vec3 parentScale{1.f};
};

// The scan as the basket did it, with its world matrix (the one that
// GetGridElementWorldPosition applies) worked out once.
glm::ivec2 NearestByScan(const Basket& b, const glm::mat4& toWorld, const glm::vec3& p) {
  // The starting value doubles as the reach of the search: with no cell nearer than this, the
  // result stays (0, 0).
  float best = 500000.f;
  glm::ivec2 result(0, 0);
  for (int x = 0; x < b.width; ++x)
    for (int z = 0; z < b.depth; ++z)
      if (const float d =
              glm::distance(p, glm::vec3(toWorld * glm::vec4(b.GetGrid(x, z).localPosition, 1.f)));
          d < best) {
        // Reached only on a strictly smaller distance, so of equally near cells the first one
        // scanned is kept.
        best = d;
        result = {x, z};
      }
  return result;
}

class NearestCellTest : public PuzzleScene, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(NearestCellTest, SameCellAsAScanOfEveryCell) {
  const PoseCase& c = GetParam();
  engine::GameObject* parent = world.CreateObject("Shelf");
  parent->transform().setEulerAngles(c.parentEuler);
  parent->transform().setLocalScale(c.parentScale);
  Basket* b = MakeBasket({.width = c.width, .depth = c.depth}, &parent->transform());
  b->transform().setLocalPosition(c.position);
  b->transform().setLocalEulerAngles(c.euler);
  b->transform().setLocalScale(c.scale);
  // Taken after the shelf and the basket have their final placement, because this copy does not
  // follow later moves.
  const glm::mat4 toWorld = b->transform().localToWorldMatrix();
  // Exact equality is needed, since a matrix that differed by rounding could settle ties
  // differently from the basket. Cell (1, 1) exists in each case because the smallest grid is 3 by
  // 2.
  ASSERT_EQ(b->GetGridElementWorldPosition(b->GetGrid(1, 1)),
            glm::vec3(toWorld * glm::vec4(b->GetGrid(1, 1).localPosition, 1.f)));
  // Local points on a quarter-cell lattice from two cells before the grid to
  // two past it, at the floor, mid-height, the rim and well above.
  for (float y : {0.f, 0.5f, 2.025f, 7.f}) {
    // The loop runs in units of cell index. Quarter steps are exact in a float, so the lattice
    // hits cell centres and midpoints without drift. A 3 by 2 basket gets 25 by 21 points at each
    // of the four heights, 2100 in all.
    for (float ix = -2.f; ix <= static_cast<float>(c.width) + 1.f; ix += 0.25f) {
      for (float iz = -2.f; iz <= static_cast<float>(c.depth) + 1.f; iz += 0.25f) {
        // Turns a fractional index into a local coordinate: for width 3, ix = 0.5 gives 1 - 0.5 =
        // 0.5, midway between the first two columns.
        const glm::vec3 local((static_cast<float>(c.width - 1) * 0.5f - ix), y,
                              (static_cast<float>(c.depth - 1) * 0.5f - iz));
        const glm::vec3 p = glm::vec3(toWorld * glm::vec4(local, 1.f));
        // Stops at the first mismatch, which keeps one fault from printing thousands of lines.
        ASSERT_EQ(b->GetPosClosestGridElement(p), NearestByScan(*b, toWorld, p))
            << "local " << local.x << "," << local.y << "," << local.z;
      }
    }
  }
  // Far off: beside the grid, high above it, and out of reach.
  for (const glm::vec3& p : {glm::vec3(60.f, 0.f, 1.f), glm::vec3(0.3f, 45.f, -0.2f),
                             glm::vec3(0.f, 0.f, 6e5f), glm::vec3(-3e3f, 1.f, 2.f)})
    EXPECT_EQ(b->GetPosClosestGridElement(p), NearestByScan(*b, toWorld, p))
        << p.x << "," << p.y << "," << p.z;
}

// Turning and even scaling keep distances in proportion, so the nearest cell in local space is
// also nearest in the world: under the halved shelf each local unit is simply 0.5. Stretching z by
// 2.5 above a turned basket breaks that proportion.
INSTANTIATE_TEST_SUITE_P(
    Puzzle, NearestCellTest,
    ::testing::Values(PoseCase{"Upright", 3, 2, {0, 0, 0}, {0, 0, 0}},
                      PoseCase{"TiltedAtTheWorkingPosition", 6, 6, {0.f, 3.f, -2.f}, {-35.f, 0.f, 0.f}},
                      PoseCase{"TurnedAndDoubled", 5, 4, {2.f, 1.f, -3.f}, {0.f, 30.f, 0.f}, glm::vec3(2.f)},
                      PoseCase{"UnderATurnedHalvedShelf",
                               4,
                               4,
                               {1.f, 0.f, 2.f},
                               {20.f, 0.f, 0.f},
                               glm::vec3(1.f),
                               {0.f, 45.f, 0.f},
                               glm::vec3(0.5f)},
                      PoseCase{"RolledAndTurnedTenByTen", 10, 10, {-4.f, 2.f, 9.f}, {0.f, 70.f, 10.f}},
                      // A turned basket on a stretched shelf: no longer in proportion, so scanned.
                      PoseCase{"ShearedScansEveryCell",
                               4,
                               3,
                               {0, 0, 0},
                               {10.f, 30.f, 0.f},
                               glm::vec3(1.f),
                               {0.f, 0.f, 0.f},
                               {1.f, 1.f, 2.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first two flags set up the basket, the last two say what must hold after a frame.
struct LockCase {
  const char* name;
  bool isLock, withBox;
  bool lockedAfter, boxActiveAfter;
};
class BasketLockTest : public PuzzleScene, public ::testing::WithParamInterface<LockCase> {};

TEST_P(BasketLockTest, LockIsResolvedBeforeTheFirstFrame) {
  const LockCase& c = GetParam();
  engine::GameObject* o = world.CreateObjectForBuild("Basket");
  engine::GameObject* boxObj = world.CreateObjectForBuild("Chains", &o->transform());
  // Starts hidden, so finding it active afterwards proves that the locked basket showed it.
  boxObj->SetActive(false);
  auto* box = boxObj->AddComponent<RewardedBox>();
  auto* b = o->AddComponent<Basket>();
  b->_isLock = c.isLock;
  // Without a box the child object still exists but the basket has no reference to it, so the case
  // shows that the reference counts and not the hierarchy.
  if (c.withBox) b->_rewardedBox = box;
  world.FinishBuild(*o);
  Frame();
  EXPECT_EQ(b->IsLock(), c.lockedAfter);
  EXPECT_EQ(boxObj->activeSelf(), c.boxActiveAfter);
}

// A lock holds only together with a box: the second case asks for a lock, has no box and ends up
// unlocked. An unlocked basket leaves its box hidden.
INSTANTIATE_TEST_SUITE_P(Puzzle, BasketLockTest,
                         ::testing::Values(LockCase{"LockedWithBox", true, true, true, true},
                                           LockCase{"LockedWithoutBox", true, false, false, false},
                                           LockCase{"Unlocked", false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BasketTest, RewardedBoxOpensEveryAnimatorThenHidesAfterTwoAndAHalfSeconds) {
  // One controller serves all three animators, so the test asks each animator for its own Open
  // value.
  auto controller = std::make_shared<engine::AnimatorController>(
      "Chains", std::vector<engine::AnimatorBinding>{
                    {"Open", std::make_shared<engine::AnimationClip>("open", 1.f), nullptr}});
  engine::GameObject* o = world.CreateObjectForBuild("Box");
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < 3; ++i) {
    auto* a = world.CreateObjectForBuild("A" + std::to_string(i), &o->transform())
                  ->AddComponent<engine::Animator>();
    a->controller = controller;
    animators.push_back(a);
  }
  auto* box = o->AddComponent<RewardedBox>();
  box->_chain1Animator = animators[0];
  box->_chain2Animator = animators[1];
  box->_lockAnimator = animators[2];
  world.FinishBuild(*o);
  Frame();

  box->Open();
  for (auto* a : animators) EXPECT_TRUE(a->GetBool("Open"));
  // The checks fall at 2.4 s and 2.6 s, a tenth on either side of the limit, so rounding in the
  // summed frame times cannot decide the result.
  Frames(24, 0.1f);  // 2.4 s
  EXPECT_TRUE(o->activeSelf());
  Frames(2, 0.1f);
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(BasketTest, OnlyActiveItemsCountAsPresent) {
  Basket* b = MakeBasket({});
  EXPECT_FALSE(b->HavePlaceableObject());
  // The group puts the item two levels below the parent object, so a search of direct children
  // alone would miss it.
  engine::GameObject* group = world.CreateObject("Group", &b->placeableObjectsParent->transform());
  engine::GameObject* item = world.CreateObject("Item", &group->transform());
  item->AddComponent<PlaceableObject>();
  EXPECT_TRUE(b->HavePlaceableObject());
  item->SetActive(false);
  EXPECT_FALSE(b->HavePlaceableObject());
  item->SetActive(true);
  // The item's own flag is on again here, so the answer must come from its being inactive through
  // its parent.
  group->SetActive(false);
  EXPECT_FALSE(b->HavePlaceableObject());
}

TEST_F(BasketTest, ContainerListsActiveBasketsInHierarchyOrder) {
  engine::GameObject* root = world.CreateObjectForBuild("Level");
  engine::GameObject* shelf = world.CreateObjectForBuild("Shelf", &root->transform());
  std::vector<Basket*> made;
  for (const char* n : {"A", "B", "Hidden"}) {
    auto* b = world.CreateObjectForBuild(n, &shelf->transform())->AddComponent<Basket>();
    made.push_back(b);
  }
  // Switched off before the build is finished, so this basket is already inactive when the
  // container comes to life.
  made[2]->gameObject().SetActive(false);
  auto* container = root->AddComponent<BasketContainer>();
  world.FinishBuild(*root);
  Frame();
  ASSERT_EQ(BasketContainer::I.get(), container);
  // Has to hold before the entries are indexed below.
  ASSERT_EQ(container->Baskets().size(), 2u);
  EXPECT_EQ(container->Baskets()[0].get(), made[0]);
  EXPECT_EQ(container->Baskets()[1].get(), made[1]);

  // Must exist before DebugTest runs in order to catch its message. No basket holds an item yet,
  // hence False.
  engine::LogCapture log;
  container->DebugTest();
  EXPECT_TRUE(log.Contains("False"));
  world.CreateObject("Item", &made[1]->transform())->AddComponent<PlaceableObject>();
  // This basket was built by hand with no parent object set for its items, so it is pointed at
  // itself, where the new item hangs. The other basket stays empty: one filled basket is enough.
  made[1]->placeableObjectsParent = &made[1]->gameObject();
  EXPECT_TRUE(container->HavePlaceableObject());
}

TEST_F(BasketTest, SelectTurnsTheSelectionColliderOffUntilUnselect) {
  Basket* b = MakeBasket({});
  b->Select();
  EXPECT_FALSE(b->colliderForSelection->enabled());
  b->Unselect();
  EXPECT_TRUE(b->colliderForSelection->enabled());
}

TEST_F(BasketTest, ModeEventsStopTheWobbleUntilTheBasketIsDestroyed) {
  Basket* b = MakeBasket({});
  auto* item =
      world.CreateObject("Item", &b->placeableObjectsParent->transform())->AddComponent<PlaceableObject>();
  // The wobble is started anew for each event, because the one before has stopped it and the
  // second event would otherwise prove nothing.
  for (const engine::WorldEvent<>* e :
       {&ObjectRaycaster::onFillingStateSet, &ObjectRaycaster::onBasketBackOnShelf}) {
    b->StartShakingObjects();
    EXPECT_TRUE(item->isShaking);
    // No frame runs between the raise and the check, so the handler must act at once.
    e->Raise();
    EXPECT_FALSE(item->isShaking);
  }
  // Other objects in the scene may listen too, so the test compares counts instead of expecting
  // zero. The basket must hold exactly one subscription to this event and drop it during the
  // destruction itself.
  const size_t before = ObjectRaycaster::onFillingStateSet.SubscriberCount();
  world.DestroyImmediate(&b->gameObject());
  EXPECT_EQ(ObjectRaycaster::onFillingStateSet.SubscriberCount(), before - 1);
}

}  // namespace
}  // namespace game::testing
