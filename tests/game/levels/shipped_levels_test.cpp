// Every shipped level template loads and has the structure the puzzle
// expects, and a greedy player filling the unlocked baskets through the real
// placing operation never stacks past a basket's height. That each level can
// be completed without unlocking a locked basket is proven by the level
// solver, whose proof replays the game plays in tests/app/levels; levels that
// ask for thought leave a greedy player with items in its trays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/render/mesh_renderer.h"
#include "game/game_setup.h"
#include "game/puzzle/touch_points.h"
#include "tests/game/fixture/greedy_player.h"
#include "tests/game/puzzle/puzzle_scene.h"

namespace game::testing {
namespace {

std::vector<std::string> ShippedLevels() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(TIDYSHELF_SOURCE_DIR "/content/levels"))
    if (e.path().extension() == ".json") names.push_back("levels/" + e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ShippedLevelTest : public PuzzleScene, public ::testing::WithParamInterface<std::string> {
 protected:
  engine::GameObject* LoadLevel() {
    RegisterGameTypes();
    engine::RegisterEngineAssetKinds(content.assets());
    EXPECT_TRUE(content.LoadLayers().ok());
    auto assets = content.LoadAssetFiles();
    EXPECT_TRUE(assets.ok()) << assets.message();
    auto parsed = content.ParseTemplate(GetParam());
    EXPECT_TRUE(parsed.ok()) << parsed.message();
    if (!parsed.ok()) return nullptr;
    engine::GameObject* root = parsed.value()->Instantiate(world);
    Frame();
    return root;
  }

  // Tries every cell of `b`, lowest first, until the tray's next item is set.
  bool PlaceNext(Basket* b, PlaceableObjectsBasket* tray) {
    return testing::PlaceNext(*b, *tray, [&](glm::ivec2 cell) {
      NewStroke();
      PointAt(touch::CellTop(*b, cell));
      rc->TryPlacingObject();
    });
  }

  engine::ContentLoader content;
};

TEST_P(ShippedLevelTest, LoadsAndGreedyPlayStaysWithinTheBaskets) {
  engine::GameObject* root = LoadLevel();
  ASSERT_NE(root, nullptr);
  std::vector<Basket*> open;
  for (Basket* b : root->GetComponentsInChildren<Basket>()) {
    EXPECT_NE(b->colliderForSelection.get(), nullptr);
    EXPECT_NE(b->placeableObjectsParent.get(), nullptr);
    if (!b->IsLock()) open.push_back(b);
  }
  ASSERT_FALSE(open.empty());
  std::vector<PlaceableObjectsBasket*> trays = root->GetComponentsInChildren<PlaceableObjectsBasket>();
  ASSERT_FALSE(trays.empty());

  int placed = 0;
  for (PlaceableObjectsBasket* tray : trays) {
    for (Basket* b : open) {
      // Look straight down on the basket in use, as from its working position.
      camera->transform().setPosition(b->transform().position() + glm::vec3(0.f, 20.f, 0.f));
      Use(b, tray);
      while (PlaceNext(b, tray)) {
        ++placed;
        Settle();
      }
    }
  }
  EXPECT_GT(placed, 0) << GetParam() << ": the greedy player placed nothing";
  // Cell heights never exceed the basket's limit.
  for (Basket* b : open)
    for (int h : Heights(b)) EXPECT_LE(h, b->height) << b->gameObject().name();
}

// A toy keeps the board readable: whatever its shape, it stands on a plate of
// its item's footprint (as the placing preview draws it, a little inside the
// cells), in the tray and in a basket alike, and stays over those cells.
TEST_P(ShippedLevelTest, EveryToyStandsOnAPlateOfItsItemsFootprint) {
  engine::GameObject* root = LoadLevel();
  ASSERT_NE(root, nullptr);
  int checked = 0;
  for (PlaceableObject* item : root->GetComponentsInChildren<PlaceableObject>(true)) {
    const std::string who = item->gameObject().name();
    ASSERT_TRUE(item->specialModel) << who;
    const engine::Transform* base = item->specialModel->transform().Find("Base");
    ASSERT_NE(base, nullptr) << who << ": its toy has no plate";
    const auto* plate = base->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(plate && plate->mesh) << who;
    const glm::ivec3 size = item->GetSize();
    // The plate's box in the item's own units (one unit a cell).
    const glm::mat4 toItem = item->transform().worldToLocalMatrix() * base->localToWorldMatrix();
    const glm::vec3 lo = glm::vec3(toItem * glm::vec4(plate->mesh->boundsMin, 1.f));
    const glm::vec3 hi = glm::vec3(toItem * glm::vec4(plate->mesh->boundsMax, 1.f));
    EXPECT_NEAR(hi.x - lo.x, size.x * 0.92f, 1e-3f) << who;
    EXPECT_NEAR(hi.z - lo.z, size.z * 0.92f, 1e-3f) << who;
    EXPECT_NEAR(lo.x + hi.x, 0.f, 1e-3f) << who << ": centred on the cells";
    EXPECT_NEAR(lo.z + hi.z, 0.f, 1e-3f) << who;
    // The toy above the plate, inside the cells.
    const engine::Transform* toy = item->specialModel->transform().Find("Toy");
    ASSERT_NE(toy, nullptr) << who;
    const auto* model = toy->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(model && model->mesh) << who;
    const glm::mat4 toyToItem = item->transform().worldToLocalMatrix() * toy->localToWorldMatrix();
    const glm::vec3 tlo = glm::vec3(toyToItem * glm::vec4(model->mesh->boundsMin, 1.f));
    const glm::vec3 thi = glm::vec3(toyToItem * glm::vec4(model->mesh->boundsMax, 1.f));
    EXPECT_GE(std::min(tlo.y, thi.y), hi.y - 1e-3f) << who << ": the toy stands on its plate";
    EXPECT_LE(std::max(std::abs(tlo.x), std::abs(thi.x)), size.x * 0.5f + 1e-3f) << who;
    EXPECT_LE(std::max(std::abs(tlo.z), std::abs(thi.z)), size.z * 0.5f + 1e-3f) << who;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return info.param.substr(info.param.find('/') + 1); });

TEST(ShippedLevelsTest, ThirtyNormalFiveBonusAndFiveSpecialLevelsShip) {
  int normal = 0, bonus = 0, special = 0;
  for (const std::string& n : ShippedLevels()) {
    normal += n.rfind("levels/level_", 0) == 0;
    bonus += n.rfind("levels/bonus_", 0) == 0;
    special += n.rfind("levels/special_", 0) == 0;
  }
  EXPECT_EQ(normal, 30);
  EXPECT_EQ(bonus, 5);
  EXPECT_EQ(special, 5);
}

}  // namespace
}  // namespace game::testing
