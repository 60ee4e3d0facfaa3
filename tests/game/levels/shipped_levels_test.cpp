// Every shipped level template loads, has the structure the puzzle expects,
// and can be completed without unlocking a locked basket: a greedy player
// fills the unlocked baskets through the real placing operation until every
// tray is empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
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

TEST_P(ShippedLevelTest, LoadsAndCanBeCompletedWithoutUnlocking) {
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

  int left = 0;
  for (PlaceableObjectsBasket* tray : trays) {
    for (Basket* b : open) {
      // Look straight down on the basket in use, as from its working position.
      camera->transform().setPosition(b->transform().position() + glm::vec3(0.f, 20.f, 0.f));
      Use(b, tray);
      while (PlaceNext(b, tray)) Settle();
    }
    for (engine::Transform* t = &tray->placeableObjectsContainer->transform(); t;) {
      for (int i = 0; i < t->childCount(); ++i)
        if (auto* item = t->GetChild(i)->gameObject().GetComponent<PlaceableObject>())
          if (!item->associatedGridElements) {
            ++left;
            ADD_FAILURE() << "left in " << tray->gameObject().name() << ": " << item->size.x << "x"
                          << item->size.y << "x" << item->size.z;
          }
      break;
    }
  }
  EXPECT_EQ(left, 0) << GetParam() << " leaves items in its trays";
  // Cell heights never exceed the basket's limit.
  for (Basket* b : open) {
    std::string heights;
    for (int h : Heights(b)) {
      EXPECT_LE(h, b->height);
      heights += std::to_string(h);
    }
    if (left) ADD_FAILURE() << b->gameObject().name() << " heights " << heights;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return info.param.substr(info.param.find('/') + 1); });

TEST(ShippedLevelsTest, TheKindCycleFindsEnoughTemplatesOfEachKind) {
  int normal = 0, bonus = 0, special = 0;
  for (const std::string& n : ShippedLevels()) {
    normal += n.rfind("levels/level_", 0) == 0;
    bonus += n.rfind("levels/bonus_", 0) == 0;
    special += n.rfind("levels/special_", 0) == 0;
  }
  EXPECT_GE(normal, 8);
  EXPECT_GE(bonus, 2);
  EXPECT_GE(special, 2);
}

}  // namespace
}  // namespace game::testing
