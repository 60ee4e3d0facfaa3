// Items: pop-in, sending back, the wobble, model choice and size from names.
#include <gtest/gtest.h>

#include "game/core/utils.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "tests/game/puzzle/puzzle_scene.h"

namespace game::testing {
namespace {

// Drives items through PuzzleScene's basket, tray and pointer, or by direct calls, and checks what
// they leave on transforms, models and colliders. An item goes from its tray into a basket, pops
// in from zero scale, lands with a squash, and returns only if it is wobbling when SetBack is
// called. So the tests call StartShaking or StartShakingObjects before taking an item out. Model
// choice and sizing from the object's name are tested on items built by hand, outside any basket.
class PlaceableObjectTest : public PuzzleScene {};

// Two rounds with the same item show that being sent back resets it: the second placement starts
// at zero scale again and adds one more medium impact, so the count equals the round number.
TEST_F(PlaceableObjectTest, SetAgainPopsInAgainWithHaptic) {
  Add<GameManager>("GM");
  Basket* b = MakeBasket({.width = 2, .depth = 1});
  PlaceableObjectsBasket* tray = MakeTray({{1, 1, 1}});
  Use(b, tray);
  PlaceableObject* item = ItemOf(tray, 0);
  for (int round = 1; round <= 2; ++round) {
    NewStroke();
    PlaceAt(b, 0, 0);
    ASSERT_TRUE(item->IsSet());
    EXPECT_EQ(item->transform().localScale(), glm::vec3(0.f));
    EXPECT_EQ(haptics.mediumImpacts(), round);
    // The item must reach full size before the removal below, because the pointer has to hit its
    // collider.
    Settle();
    EXPECT_EQ(item->transform().localScale(), glm::vec3(1.f));
    b->StartShakingObjects();
    NewStroke();
    RemoveAt(b, 0, 0);
    ASSERT_FALSE(item->IsSet());
  }
}

// After its pop-in the model lands wide and low, rises a little tall and comes
// to rest on exactly its own scale; sending the item back ends the squash.
TEST_F(PlaceableObjectTest, ModelLandsWithASquashAndRestsOnItsOwnScale) {
  engine::GameObject* holder = world.CreateObject("Holder");
  engine::GameObject* o = world.CreateObjectForBuild("Item");
  engine::GameObject* model = world.CreateObjectForBuild("Normal", &o->transform());
  const glm::vec3 own(0.5f, 0.7f, 0.4f);
  model->transform().setLocalScale(own);
  auto* item = o->AddComponent<PlaceableObject>();
  item->normalModel = model;
  world.FinishBuild(*o);
  Frame();
  // Calls Set directly with a block of one cell, so no basket, tray or pointer takes part and the
  // frames that follow time only the pop-in and the squash.
  const auto set = [&] {
    item->Set({{std::make_shared<Grid>(glm::vec3(0.f), 0)}}, glm::vec3(0.f), 1, glm::quat(1.f, 0.f, 0.f, 0.f),
              *holder);
  };
  set();
  bool squat = false, tall = false;
  // Runs 0.1 s past both phases, so the exact comparison after the loop sees a model at rest.
  for (float t = 0.f; t < PlaceableObject::kPopSeconds + PlaceableObject::kSquashSeconds + 0.1f; t += 0.02f) {
    Frame(0.02f);
    // Dividing by the model's own uneven scale leaves the squash factor alone. With the volume
    // kept and x and z sharing the change, y = 0.9 gives x = 1 / sqrt(0.9), about 1.05, and y =
    // 1.03 gives about 0.985, which is where the paired limits below come from.
    const glm::vec3 s = model->transform().localScale() / own;
    squat = squat || (s.y < 0.9f && s.x > 1.04f);
    tall = tall || (s.y > 1.03f && s.x < 0.99f);
    EXPECT_NEAR(s.x * s.y * s.z, 1.f, 1e-3f) << "the model keeps its volume at " << t;
  }
  EXPECT_TRUE(squat);
  EXPECT_TRUE(tall);
  EXPECT_EQ(model->transform().localScale(), own);

  item->StartShaking();
  item->SetBack();
  set();
  Frames(14, 0.02f);  // landed, squashing
  ASSERT_NE(model->transform().localScale(), own);
  item->StartShaking();
  item->SetBack();
  EXPECT_EQ(model->transform().localScale(), own);
  // A further 0.4 s shows that the interrupted squash does not resume after the item was sent
  // back.
  Frames(20, 0.02f);
  EXPECT_EQ(model->transform().localScale(), own);
}

// The expectations are the same in all three cases: neither the level type nor the moment of
// sending back may change where the item ends up or its size.
struct BackCase {
  const char* name;
  bool bonus;
  bool duringPopIn;  // sent back before its pop-in into the basket ended
};
class SetBackTest : public PlaceableObjectTest, public ::testing::WithParamInterface<BackCase> {};

// Back in its slot at the size it has in the tray, whatever the basket's size:
// here the basket is twice the world size and the tray half of it.
TEST_P(SetBackTest, ItemReturnsLastToItsTrayAtTheTraysSize) {
  auto* lm = Add<LevelManager>("Levels");
  Frame();
  lm->levelType = GetParam().bonus ? LevelManager::LevelType::Bonus : LevelManager::LevelType::Nomal;
  Basket* b = MakeBasket({.width = 2, .depth = 1, .scale = 2.f});
  PlaceableObjectsBasket* tray = MakeTray({{1, 1, 1}, {1, 1, 1}});
  tray->placeableObjectsContainer->transform().setLocalScale(glm::vec3(0.5f));
  Use(b, tray);
  PlaceableObject* item = ItemOf(tray, 0);
  const glm::vec3 home = item->transform().localPosition();
  const glm::vec3 homeScale = item->transform().localScale();
  PlaceAt(b, 0, 0);
  // Without this wait the item is sent back while its pop-in is still running, so its current
  // scale is not one that could be kept.
  if (!GetParam().duringPopIn) Settle();

  item->SetBack();  // not wobbling: stays
  EXPECT_TRUE(item->IsSet());
  item->StartShaking();
  item->SetBack();
  EXPECT_FALSE(item->IsSet());
  EXPECT_EQ(item->transform().parent(), &tray->placeableObjectsContainer->transform());
  // The item was child 0 of two. Taking it out moves the other to index 0, so coming back as the
  // last child gives index 1, while its local position is still that of its old slot.
  EXPECT_EQ(item->transform().GetSiblingIndex(), 1);
  EXPECT_EQ(item->transform().localPosition(), home);
  // The first pass looks one frame after the return, the second after a full pop-in time, so a
  // scale that is wrong at once or drifts later is caught.
  for (int settled = 0; settled < 2; ++settled) {
    if (settled)
      Settle();
    else
      Frame();  // a pop-in cut short does not go on in the tray
    EXPECT_NEAR(glm::distance(item->transform().localScale(), homeScale), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(item->transform().lossyScale(), glm::vec3(0.5f)), 0.f, 1e-5f)
        << "the tray's world size, not the basket's";
  }
  EXPECT_NE(tray->GetPlaceableObject(), item);  // the other free item goes first
}

INSTANTIATE_TEST_SUITE_P(Puzzle, SetBackTest,
                         ::testing::Values(BackCase{"Normal", false, false}, BackCase{"Bonus", true, false},
                                           BackCase{"DuringThePopIn", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaceableObjectTest, StoppingTheWobbleRestoresTheSetRotation) {
  Basket* b = MakeBasket({.width = 2, .depth = 1, .yaw = 30.f});
  PlaceableObjectsBasket* tray = MakeTray({{1, 1, 1}});
  Use(b, tray);
  PlaceableObject* item = ItemOf(tray, 0);
  PlaceAt(b, 0, 0);
  item->StartShaking();
  Frames(3);
  const float tilt = item->transform().localEulerAngles().z;
  // Euler angles may wrap, so a small negative tilt can read as nearly 360: 358.5 folds to 1.5
  // degrees. The tilt must be visible after three frames yet stay within 2 degrees, plus rounding.
  EXPECT_GT(std::min(tilt, 360.f - tilt), 0.01f);
  EXPECT_LE(std::min(tilt, 360.f - tilt), 2.001f);
  item->StopShaking();
  EXPECT_FALSE(item->isShaking);
  EXPECT_EQ(item->transform().rotation(), item->setRotation);
}

TEST_F(PlaceableObjectTest, ChosenToySwitchesModelsOfLoadedItems) {
  Add<GameManager>("GM");
  engine::GameObject* o = world.CreateObjectForBuild("Toy");
  engine::GameObject* normal = world.CreateObjectForBuild("Normal", &o->transform());
  engine::GameObject* special = world.CreateObjectForBuild("Special", &o->transform());
  auto* item = o->AddComponent<PlaceableObject>();
  item->id = 4;
  item->normalModel = normal;
  item->specialModel = special;
  world.FinishBuild(*o);
  Frame();
  EXPECT_TRUE(normal->activeSelf());
  EXPECT_FALSE(special->activeSelf());
  // The saved list contains this item's id, 4. The checks follow Raise with no frame between, so
  // the models must switch during the call itself.
  save.SaveIntList(Utils::KEY_SHOP_TOY_CHOOSE, {1, 4});
  GameManager::onSelectedSpecialModel.Raise();
  EXPECT_FALSE(normal->activeSelf());
  EXPECT_TRUE(special->activeSelf());
}

struct NameCase {
  const char* name;
  // The name lists x, z and then y: Toy_2x1x3 gives (2, 3, 1).
  glm::ivec3 size;  // expected; the default (1, 1, 1) when unchanged
  glm::vec3 center;
  float modelScale;
};
class InitObjectSizeTest : public PlaceableObjectTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(InitObjectSizeTest, SizeAndColliderComeFromTheName) {
  const NameCase& c = GetParam();
  engine::GameObject* o = world.CreateObject(c.name);
  auto* col = o->AddComponent<engine::BoxCollider>();
  engine::GameObject* model = world.CreateObject("Model", &o->transform());
  auto* item = o->AddComponent<PlaceableObject>();
  item->InitObjectSize();
  EXPECT_EQ(item->size, c.size);
  EXPECT_EQ(col->size, glm::vec3(c.size));
  EXPECT_EQ(col->center, c.center);
  EXPECT_EQ(model->transform().localScale(), glm::vec3(c.modelScale));
}

// The numbers are read after the last underscore, as Big_toy_4x2x2 shows. Too few or too many
// numbers, a letter, a zero or no numbers at all leave the size, the collider's center and the
// model's scale at their defaults.
INSTANTIATE_TEST_SUITE_P(Puzzle, InitObjectSizeTest,
                         ::testing::Values(NameCase{"Toy_2x1x3", {2, 3, 1}, {0, 1, 0}, 100.f},
                                           NameCase{"Big_toy_4x2x2", {4, 2, 2}, {0, 1, 0}, 100.f},
                                           NameCase{"Toy", {1, 1, 1}, {0, 0, 0}, 1.f},
                                           NameCase{"Toy_2x1", {1, 1, 1}, {0, 0, 0}, 1.f},
                                           NameCase{"Toy_2xAx3", {1, 1, 1}, {0, 0, 0}, 1.f},
                                           NameCase{"Toy_2x1x3x4", {1, 1, 1}, {0, 0, 0}, 1.f},
                                           NameCase{"Toy_0x1x1", {1, 1, 1}, {0, 0, 0}, 1.f},
                                           NameCase{"Toy_", {1, 1, 1}, {0, 0, 0}, 1.f}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // Test names may hold only letters, digits and underscores, and must
                           // differ within the suite, so two names that differ only in replaced
                           // characters would clash. The cast matters because isalnum is undefined
                           // for negative char values.
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace game::testing
