// What the player sees of a placement before and when it happens, in the
// shipped game scene: the see-through block of the next item under the
// pointer (hovering or pressed), where and how big the item would land, and a
// refusal (the basket full to its height limit) that shakes the block in the
// refusal colour and plays the refusal sound once per touch.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/placement_ghost.h"
#include "game/puzzle/touch_points.h"
#include "tests/game/e2e/game_scene.h"

namespace game::testing {
namespace {

class PlacementFeedbackTest : public GameScene {
 protected:
  void SetUp() override {
    Load();  // the first level: one 3x2 basket one unit high
    ghost = world.FindObjectOfType<PlacementGhost>();
    ASSERT_NE(ghost, nullptr);
    block = ghost->ghost.get();
    basket = world.FindObjectOfType<Basket>();
    tray = world.FindObjectOfType<PlaceableObjectsBasket>();
    UIManager::instance()->StartGame();
    Frame();
    Touch(Pixel(touch::Opening(*basket)), 2);
    Frames(40);
    ASSERT_EQ(GameManager::Instance()->gameState, GameManager::GameState::FillingBasket);
    Touch(Pixel(touch::Tray(*tray)));
    Frames(30);
  }
  glm::vec3 Floor(int x, int z) const { return basket->GetGridElementWorldPosition(basket->GetGrid(x, z)); }
  glm::vec2 AtCell(int x, int z) const { return Pixel(touch::CellTop(*basket, {x, z})); }
  PlaceableObject* ItemOf() const { return tray->GetPlaceableObject(); }
  const engine::Material* BlockMaterial() const {
    return block->GetComponent<engine::MeshRenderer>()->material();
  }

  PlacementGhost* ghost = nullptr;
  engine::GameObject* block = nullptr;
  Basket* basket = nullptr;
  PlaceableObjectsBasket* tray = nullptr;
};

TEST_F(PlacementFeedbackTest, BlockShowsWhereTheNextItemLandsAndRefusalsShake) {
  // A mouse hovering over a free cell: the item's block on it.
  input.SetPointer(false, AtCell(1, 0));
  Frames(2);
  EXPECT_EQ(ghost->preview(), PlacementGhost::Preview::Fits);
  ASSERT_TRUE(block->activeSelf());
  EXPECT_LT(glm::distance(block->transform().position(), Floor(1, 0)), 1e-3f);
  EXPECT_NEAR(block->transform().lossyScale().x, 0.92f, 1e-4f);
  // A pale copy of the item's own colour.
  const engine::Material* itemColour =
      ItemOf()->normalModel->GetComponent<engine::MeshRenderer>()->material();
  ASSERT_NE(BlockMaterial(), nullptr);
  EXPECT_EQ(glm::vec3(BlockMaterial()->color.r, BlockMaterial()->color.g, BlockMaterial()->color.b),
            glm::vec3(itemColour->color.r, itemColour->color.g, itemColour->color.b));
  EXPECT_LT(BlockMaterial()->color.a, 1.f);

  // A touch places there; while the finger rests on it nothing more can go there.
  input.SetPointer(true, AtCell(1, 0));
  Frames(3);
  EXPECT_EQ(basket->GetGrid(1, 0).height, 1);
  EXPECT_FALSE(block->activeSelf());
  input.SetPointer(false, AtCell(1, 0));
  Frame();

  // The basket is one unit high: a new touch there is refused, once per touch.
  const int before = audio.Count("audio/refuse");
  input.SetPointer(true, AtCell(1, 0));
  Frame();
  EXPECT_EQ(ghost->preview(), PlacementGhost::Preview::Refused);
  EXPECT_EQ(BlockMaterial(), ghost->refusedMaterial.get());
  EXPECT_TRUE(world.FindByPath("HUD/Warning")->activeSelf()) << "the controller's own height warning";
  const glm::vec3 resting = Floor(1, 0) + basket->transform().up();
  float swing = 0.f;
  for (int i = 0; i < 10; ++i) {
    Frame();
    swing = std::max(swing, glm::distance(block->transform().position(), resting));
  }
  EXPECT_GT(swing, 0.03f) << "the block shakes";
  EXPECT_EQ(audio.Count("audio/refuse"), before + 1);
  Frames(20);
  EXPECT_LT(glm::distance(block->transform().position(), resting), 1e-3f) << "and settles";
  input.SetPointer(false, AtCell(1, 0));
  Frame();
  Touch(AtCell(1, 0), 3);
  EXPECT_EQ(audio.Count("audio/refuse"), before + 2);
  EXPECT_EQ(basket->GetGrid(1, 0).height, 1);
  EXPECT_FALSE(block->activeSelf()) << "a finger lifted leaves no block behind";

  // Nothing to preview without a tray, over the interface, or off the basket.
  input.SetPointer(false, Pixel(*world.FindByPath("HUD/Validate")));
  Frame();
  EXPECT_FALSE(block->activeSelf());
}

// A drop that places is no refusal, on a stroke's first cell too, whichever
// of the controller and the preview sees the frame first.
TEST_F(PlacementFeedbackTest, AStrokeThatPlacesIsNeverAnsweredAsARefusal) {
  const int before = audio.Count("audio/refuse");
  for (int x = 0; x < basket->width; ++x) {
    Touch(AtCell(x, 0), 3);
    EXPECT_EQ(basket->GetGrid(x, 0).height, 1) << "cell " << x;
    EXPECT_EQ(audio.Count("audio/refuse"), before) << "cell " << x;
    EXPECT_FALSE(world.FindByPath("HUD/Warning")->activeSelf()) << "cell " << x;
  }
}

// Each way a drop can be refused says why: a bar laid half over an item is
// not flat, and the warning names that, not the height.
class RefusalReasonTest : public GameScene {};

TEST_F(RefusalReasonTest, ADropOnCellsOfTwoHeightsIsAnsweredWithWhy) {
  save.SaveInt(LevelManager::level_key, 1);  // the second level: a 3x3 basket two high, cubes and bars
  Load();
  PlacementGhost* ghost = world.FindObjectOfType<PlacementGhost>();
  ObjectRaycaster* rc = world.FindObjectOfType<ObjectRaycaster>();
  Basket* basket = nullptr;
  for (Basket* b : world.FindObjectsOfType<Basket>())
    if (!b->IsLock()) basket = b;
  std::vector<PlaceableObjectsBasket*> trays = world.FindObjectsOfType<PlaceableObjectsBasket>();
  ASSERT_TRUE(ghost && rc && basket);
  ASSERT_GE(trays.size(), 2u);
  ASSERT_EQ(trays[1]->GetPlaceableObject()->GetSize(), glm::ivec3(2, 1, 1)) << "the second tray holds bars";
  UIManager::instance()->StartGame();
  Frame();
  Touch(Pixel(touch::Opening(*basket)), 2);
  Frames(40);
  ASSERT_EQ(GameManager::Instance()->gameState, GameManager::GameState::FillingBasket);
  const auto at = [&](int x, int z) { return Pixel(touch::CellTop(*basket, {x, z})); };
  const auto select = [&](PlaceableObjectsBasket* t) {
    for (int i = 0; i < 20 && rc->currentPlaceableObjectsBasket.get() != t; ++i) {
      Touch(Pixel(touch::Tray(*t)));
      Frames(30);
    }
    ASSERT_EQ(rc->currentPlaceableObjectsBasket.get(), t);
  };
  select(trays[0]);
  Touch(at(1, 0), 2);  // a cube in the middle of the front row
  ASSERT_EQ(basket->GetGrid(1, 0).height, 1);
  select(trays[1]);
  // A bar at the row's left end: cells 0 and 1, heights 0 and 1.
  const int refusals = audio.Count("audio/refuse");
  input.SetPointer(true, at(0, 0));
  Frames(2);
  EXPECT_EQ(ghost->preview(), PlacementGhost::Preview::Refused);
  EXPECT_EQ(ghost->refusal(), PlacementGhost::Refusal::NotFlat);
  EXPECT_EQ(audio.Count("audio/refuse"), refusals + 1);
  ASSERT_TRUE(world.FindByPath("HUD/Warning")->activeSelf()) << "the warning says why";
  EXPECT_EQ(world.FindByPath("HUD/Warning")->GetComponent<engine::Text>()->text,
            "Not flat here: it needs cells of one height");
  input.SetPointer(false, at(0, 0));
  Frame();
  EXPECT_EQ(basket->GetGrid(0, 0).height, 0) << "nothing placed";
}

}  // namespace
}  // namespace game::testing
