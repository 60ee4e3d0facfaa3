// The stage around the puzzle: camera poses and the win move, the fridge
// model shown on the shelf, the random background and the cycling background
// material.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/utils.h"
#include "game/flow/bg_container.h"
#include "game/flow/camera_move.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/set_background_material.h"
#include "game/flow/shelf_manager.h"
#include "game/flow/shelf_position.h"
#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_shop_fridge.h"
#include "tests/game/fixture/game_fixture.h"

namespace game {
namespace {

using Kind = LevelManager::LevelType;

// Compares per component within 1e-4, since the positions checked come out of float rotation and
// movement maths.
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class DressingTest : public testing::GameFixture {
 protected:
  // A level manager with no templates, so it builds nothing and keeps the
  // kind a test gives it.
  LevelManager* AddLevelManager(Kind kind) {
    LevelManager* lm = Add<LevelManager>("LM");
    Frame();
    // Set after the frame, so the test's kind is the last value written once the manager has
    // started.
    lm->levelType = kind;
    return lm;
  }
};

// --- camera ---

struct PoseCase {
  Kind kind;
  // True when the kind must take the bonus object's pose; a special level shares the normal one.
  bool bonusPose;
};

class CameraPoseTest : public DressingTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(CameraPoseTest, TakesThePoseOfItsKindAndAimsTheWinMoveBehind) {
  engine::GameObject* normal = world.CreateObject("Normal");
  normal->transform().setPosition({0, 10, -20});
  engine::GameObject* bonus = world.CreateObject("Bonus");
  bonus->transform().setPosition({3, 12, -18});
  // The turn makes "behind" differ from plain -z: forward is about (0.87, -0.5, 0), so five units
  // back from (3, 12, -18) is about (-1.33, 14.5, -18).
  bonus->transform().setEulerAngles({30, 90, 0});  // looking along +x, tilted down
  CameraMove* cam = Build<CameraMove>("Cam", [&](CameraMove& c) {
    c._camLevelNormal = normal;
    c._camLevelBonus = bonus;
  });
  // Starts away from both poses, so a rig that InitCam fails to move cannot pass by chance.
  cam->transform().setPosition({100, 100, 100});

  cam->InitCam(GetParam().kind);

  engine::GameObject* pose = GetParam().bonusPose ? bonus : normal;
  ExpectNear(cam->transform().position(), pose->transform().position());
  // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1; the
  // absolute value accepts both.
  EXPECT_NEAR(glm::abs(glm::dot(cam->transform().rotation(), pose->transform().rotation())), 1.f, 1e-5f);
  // The win target lies five units back along the pose's own view axis. The unrotated normal pose
  // looks along +z, which gives z = -20 - 5 = -25.
  const glm::vec3 expected = GetParam().bonusPose
                                 ? pose->transform().position() - pose->transform().forward() * 5.f
                                 : glm::vec3(0, 10, -25);
  ExpectNear(cam->targetCamWin, expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CameraPoseTest,
                         ::testing::Values(PoseCase{Kind::Nomal, false}, PoseCase{Kind::Bonus, true},
                                           PoseCase{Kind::Special, false}));

// The whole move takes 0.5 + 2.5 = 3 s. The frame counts add up across the test (29, 105, 179, 181
// frames), so changing one shifts every later check.
TEST_F(DressingTest, WinMoveRaisesAtOnceWaitsHalfASecondThenFliesTwoAndAHalf) {
  engine::GameObject* normal = world.CreateObject("Normal");
  normal->transform().setPosition({0, 10, -20});
  CameraMove* cam = Build<CameraMove>("Cam", [&](CameraMove& c) { c._camLevelNormal = normal; });
  cam->InitCam(Kind::Nomal);

  std::vector<std::string> seen;
  Listen(CameraMove::OnCameraMove, [&] { seen.push_back("move"); });
  cam->MoveToTarget([&] { seen.push_back("done"); });
  EXPECT_EQ(seen, std::vector<std::string>{"move"}) << "raised before any frame";

  Frames(29, 1.f / 60.f);  // 0.483 s: still waiting
  ExpectNear(cam->transform().position(), {0, 10, -20});
  Frames(76, 1.f / 60.f);  // 1.75 s: mid-flight
  const float z = cam->transform().position().z;
  EXPECT_LT(z, -20.f);
  EXPECT_GT(z, -25.f);
  EXPECT_EQ(seen.size(), 1u);
  Frames(74, 1.f / 60.f);  // 2.983 s: not yet there
  EXPECT_EQ(seen.size(), 1u);
  // Brings the total to 181 frames, about 3.017 s; the extra frame past 3 s absorbs rounding in
  // the summed steps.
  Frames(2, 1.f / 60.f);
  ExpectNear(cam->transform().position(), {0, 10, -25});
  EXPECT_EQ(seen, (std::vector<std::string>{"move", "done"}));
  Frames(60);
  EXPECT_EQ(seen.size(), 2u) << "the callback runs once";
}

TEST_F(DressingTest, SecondCameraRigRemovesItself) {
  CameraMove* first = Add<CameraMove>("Cam1");
  CameraMove* second = Add<CameraMove>("Cam2");
  // Taken before the frame that destroys the object: the Ref then tests false, while the raw
  // pointer `second` must not be used any more.
  engine::Ref<engine::GameObject> secondObject = &second->gameObject();
  Frame();
  EXPECT_EQ(CameraMove::Instance(), first);
  EXPECT_FALSE(secondObject);
}

// --- fridge models ---

// Three models of two slots each; model 0 is the designer's default, with
// slot 1 hidden.
class ShelfTest : public DressingTest {
 protected:
  // Builds the whole hierarchy, its lists and active flags before FinishBuild. The level kind,
  // saved choice and claimed index must be set before this call, because tests read the resulting
  // model right after it.
  void MakeShelf() {
    shelf = world.CreateObjectForBuild("Shelf");
    manager = shelf->AddComponent<ShelfManager>();
    for (int m = 0; m < 3; ++m) {
      engine::GameObject* model =
          world.CreateObjectForBuild("Model" + std::to_string(m), &shelf->transform());
      auto* pos = model->AddComponent<ShelfPosition>();
      for (int s = 0; s < 2; ++s) {
        engine::GameObject* slot =
            world.CreateObjectForBuild("Slot" + std::to_string(s), &model->transform());
        // Each model gets its own x range (model 2 has 20 and 21), so a layout copied from model 0
        // is recognisable as 0 and 1.
        slot->transform().setLocalPosition({10.f * m + s, 0, 0});
        pos->tfShelf.push_back(slot);
      }
      model->SetActive(m == 0);
      manager->shelfs.push_back(model);
    }
    // Hiding one default slot lets the tests see that visibility is copied along with position.
    manager->shelfs[0]->GetComponent<ShelfPosition>()->tfShelf[1]->SetActive(false);
    world.FinishBuild(*shelf);
    Frame();
  }
  // Returns the index of the single active model, -1 when none is active and -2 when several are,
  // so a shelf showing two models fails every comparison with an index.
  int Shown() const {
    int shown = -1;
    for (size_t i = 0; i < manager->shelfs.size(); ++i) {
      if (manager->shelfs[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    }
    return shown;
  }
  // Slot positions and visibility of model m, as "x0:on x1:off".
  std::string Slots(int m) const {
    std::string out;
    for (auto& slot : manager->shelfs[static_cast<size_t>(m)]->GetComponent<ShelfPosition>()->tfShelf) {
      // The parents stay at the origin, so world x equals the local x set in MakeShelf. Each entry
      // ends in a space, which the expected strings include.
      out += std::to_string(static_cast<int>(slot->transform().position().x)) +
             (slot->activeSelf() ? ":on " : ":off ");
    }
    return out;
  }

  engine::GameObject* shelf = nullptr;
  ShelfManager* manager = nullptr;
};

TEST_F(ShelfTest, ChosenModelTakesTheDefaultLayoutOnANormalLevel) {
  Add<GameManager>("GM");
  AddLevelManager(Kind::Nomal);
  save.SaveInt(Utils::KEY_SHOP_FRIDGE_CHOOSE, 2);
  MakeShelf();
  EXPECT_EQ(manager->indexDf, 0);
  EXPECT_EQ(Shown(), 2);
  // Model 2 was built with slots at 20 and 21, both visible; it now stands at model 0's places
  // with slot 1 hidden.
  EXPECT_EQ(Slots(2), "0:on 1:off ");
}

TEST_F(ShelfTest, ShopChoiceChangesTheShelfAtOnceOnlyOnANormalLevel) {
  LevelManager* lm = AddLevelManager(Kind::Nomal);
  MakeShelf();
  ASSERT_EQ(Shown(), 0);
  UIShopFridge::onSelectFridge.Raise(1);
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(Slots(1), "0:on 1:off ");

  // The kind changes between raises on the same shelf, so the listener has to read it at each
  // event. Model 2 is asked for while 1 is up, so an unwanted switch would show.
  for (Kind k : {Kind::Bonus, Kind::Special}) {
    lm->levelType = k;
    UIShopFridge::onSelectFridge.Raise(2);
    EXPECT_EQ(Shown(), 1) << static_cast<int>(k);
  }

  // Back to a normal level first, leaving the disabled shelf as the only reason for the choice to
  // be ignored.
  lm->levelType = Kind::Nomal;
  shelf->SetActive(false);
  UIShopFridge::onSelectFridge.Raise(2);
  EXPECT_EQ(Shown(), 1) << "not listening while disabled";
}

struct ClaimCase {
  Kind kind;
  // Value put in the static claim index before the shelf is built; only values above 0 count as a
  // claim, and the default model 0 does not.
  int claimed;
  int shown;
};

class ShelfClaimTest : public ShelfTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ShelfClaimTest, ClaimedModelShowsForOneNormalLevelAndIsSpent) {
  AddLevelManager(GetParam().kind);
  UIClaimFridge::indexFridgeUsingTemp = GetParam().claimed;
  // Capturing must start before MakeShelf, which is when the claim is used and logged.
  engine::LogCapture log;
  MakeShelf();
  EXPECT_EQ(Shown(), GetParam().shown);
  if (GetParam().claimed > 0) {
    EXPECT_TRUE(log.Contains("UIClaimFridge.indexFridgeUsingTemp " + std::to_string(GetParam().claimed)));
    // Expected on the bonus level too: the claim of 2 is not shown there (model 0 stays), yet the
    // index still goes back to -1.
    EXPECT_EQ(UIClaimFridge::indexFridgeUsingTemp, -1);
  } else {
    EXPECT_EQ(UIClaimFridge::indexFridgeUsingTemp, GetParam().claimed) << "nothing to spend";
  }
}

INSTANTIATE_TEST_SUITE_P(Claims, ShelfClaimTest,
                         ::testing::Values(ClaimCase{Kind::Nomal, 2, 2}, ClaimCase{Kind::Bonus, 2, 0},
                                           ClaimCase{Kind::Nomal, 0, 0}, ClaimCase{Kind::Nomal, -1, 0}));

// --- backgrounds ---

TEST_F(DressingTest, EveryBuildShowsExactlyOneBackgroundAndTheChoiceVaries) {
  LevelManager* lm = AddLevelManager(Kind::Nomal);
  std::vector<engine::Ref<engine::GameObject>> bgs;
  for (int i = 0; i < 3; ++i) bgs.push_back(world.CreateObject("BG" + std::to_string(i)));
  BGContainer* bg = Build<BGContainer>("BGs", [&](BGContainer& c) { c._allBGs = bgs; });

  std::set<int> picked;
  // With equal, independent picks, 30 rounds miss one of three backgrounds about once in 64,000
  // runs (3 × (2/3)^30).
  for (int round = 0; round < 30; ++round) {
    lm->onGenerateLevel.Raise();
    int active = 0, which = -1;
    for (int i = 0; i < 3; ++i) {
      if (bgs[static_cast<size_t>(i)]->activeSelf()) ++active, which = i;
    }
    // Also makes `which` meaningful, as it holds just the last active index found.
    ASSERT_EQ(active, 1);
    picked.insert(which);
  }
  EXPECT_EQ(picked.size(), 3u);

  bg->setEnabled(false);
  // With all three switched on by hand, a listener still at work would hide two of them and be
  // noticed.
  for (auto& b : bgs) b->SetActive(true);
  lm->onGenerateLevel.Raise();
  for (auto& b : bgs) EXPECT_TRUE(b->activeSelf()) << "not listening while disabled";
}

TEST_F(DressingTest, BackgroundMaterialFollowsLevelsFinishedModuloTheList) {
  LevelManager* lm = AddLevelManager(Kind::Nomal);
  auto base = std::make_shared<engine::Material>("Base");
  std::vector<std::shared_ptr<const engine::Material>> mats;
  for (int i = 0; i < 4; ++i) mats.push_back(std::make_shared<engine::Material>("M" + std::to_string(i)));
  engine::MeshRenderer* renderer = Add<engine::MeshRenderer>("Wall");
  // Two slots, so the test can tell replacing slot 1 from replacing the whole list.
  renderer->materials = {base, base};
  Build<SetBackgroundMaterial>("Swap", [&](SetBackgroundMaterial& s) {
    s.meshRenderer = renderer;
    s.material = mats;
  });
  Frame();

  struct Case {
    int level, bonus, special;
    const char* expected;
  };
  // The index is the sum of the three counters modulo 4: {3, 1, 1} gives 5 % 4 = 1, hence M1, and
  // {6, 1, 1} gives 8 % 4 = 0, hence M0.
  for (const Case& c : {Case{0, 0, 0, "M0"}, Case{1, 0, 0, "M1"}, Case{3, 1, 0, "M0"}, Case{3, 1, 1, "M1"},
                        Case{6, 1, 1, "M0"}, Case{7, 1, 1, "M1"}}) {
    lm->level = c.level;
    lm->levelBonus = c.bonus;
    lm->levelSpecial = c.special;
    lm->onGenerateLevel.Raise();
    // Fatal on purpose, because the next checks index both slots.
    ASSERT_EQ(renderer->materials.size(), 2u);
    EXPECT_EQ(renderer->materials[0], base) << "slot 0 is kept";
    EXPECT_EQ(renderer->materials[1]->name(), c.expected) << c.level + c.bonus + c.special;
  }
}

}  // namespace
}  // namespace game
