// Level kinds, template choice, counters and their store writes, builds and
// completion of LevelManager.
#include "game/flow/level_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/storage/scratch_folder.h"
#include "game/game_setup.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"
#include "tests/game/fixture/game_fixture.h"

namespace game {
namespace {

using Kind = LevelManager::LevelType;

// A one-object template; the built level's root carries its name.
LevelManager::LevelTemplate MakeTemplate(const std::string& name) {
  engine::content::Node node;
  node.name = name;
  return std::make_shared<engine::Template>(name, std::vector<engine::content::Node>{node});
}

std::vector<LevelManager::LevelTemplate> MakeTemplates(const std::string& prefix, int count) {
  std::vector<LevelManager::LevelTemplate> out;
  for (int i = 0; i < count; ++i) out.push_back(MakeTemplate(prefix + std::to_string(i)));
  return out;
}

class LevelManagerTest : public testing::GameFixture {
 protected:
  // A level manager with `normal` / `bonus` / `special` templates named
  // N0.., B0.., S0.., built under a holder object; its first frame has run.
  LevelManager* MakeManager(int normal, int bonus, int special) {
    holder = world.CreateObject("Levels");
    LevelManager* lm = Build<LevelManager>("LM", [&](LevelManager& m) {
      m.levelsParent = holder;
      m.levels = MakeTemplates("N", normal);
      m.levelsBonus = MakeTemplates("B", bonus);
      m.levelSpecials = MakeTemplates("S", special);
    });
    Frame();
    return lm;
  }
  // The name of the level now built; "" when none, "many" when more than one.
  std::string Built() const {
    engine::Transform& t = holder->transform();
    if (t.childCount() != 1) return t.childCount() == 0 ? "" : "many";
    return t.GetChild(0)->gameObject().name();
  }
  void StoreCounters(int level, int bonus, int special) {
    save.SaveInt(LevelManager::level_key, level);
    save.SaveInt(LevelManager::level_bonus_key, bonus);
    save.SaveInt(LevelManager::level_special_key, special);
  }

  engine::GameObject* holder = nullptr;
};

TEST_F(LevelManagerTest, FortyTemplatesRunTheCycleOfKinds) {
  LevelManager* lm = MakeManager(30, 5, 5);
  ASSERT_EQ(lm->GetTotalLevel(), 40);
  std::string kinds, built;
  for (int finished = 0; finished <= 40; ++finished) {
    kinds += "NBS"[static_cast<int>(lm->levelType)];
    if (finished == 2 || finished == 5 || finished == 8 || finished == 11 || finished == 40)
      built += Built() + " ";
    lm->NextLevel();
  }
  // Levels 1 to 12, then 13 to 40 normal, then level 41 starts again.
  EXPECT_EQ(kinds, "NNBNNSNNBNNS" + std::string(28, 'N') + "N");
  // Position 40 follows 36 finished normal levels: template 36 mod 30.
  EXPECT_EQ(built, "B0 S0 B1 S1 N6 ");
  EXPECT_EQ(lm->level, 37);
  EXPECT_EQ(lm->levelBonus, 2);
  EXPECT_EQ(lm->levelSpecial, 2);
  EXPECT_EQ(lm->GetTotalCurrentLevel(), 41);
}

TEST_F(LevelManagerTest, FinishingTheLastNormalTemplateWrapsToTheFirst) {
  StoreCounters(29, 2, 2);  // cycle position 33 of 40: normal
  LevelManager* lm = MakeManager(30, 5, 5);
  EXPECT_EQ(Built(), "N29");
  lm->NextLevel();
  EXPECT_EQ(lm->level, 30);
  EXPECT_EQ(save.LoadInt(LevelManager::level_key), 30);
  EXPECT_EQ(Built(), "N0");
}

TEST_F(LevelManagerTest, FinishedSpecialLevelReachesTheStoreOnlyWithTheNextWrite) {
  StoreCounters(4, 1, 0);  // position 5: special
  {
    LevelManager* lm = MakeManager(4, 2, 2);
    ASSERT_EQ(lm->levelType, Kind::Special);
    EXPECT_EQ(Built(), "S0");
    lm->NextLevel();
    EXPECT_EQ(lm->levelSpecial, 1);
    EXPECT_EQ(save.LoadInt(LevelManager::level_special_key), 0);
    world.DestroyImmediate(&lm->gameObject());
    world.DestroyImmediate(holder);
  }
  // The next start: the same special level again.
  LevelManager* again = MakeManager(4, 2, 2);
  EXPECT_EQ(again->levelSpecial, 0);
  EXPECT_EQ(again->levelType, Kind::Special);
  EXPECT_EQ(Built(), "S0");

  again->NextLevel();  // special again: still not stored
  ASSERT_EQ(again->levelType, Kind::Nomal);
  again->NextLevel();  // a normal level writes all three counters
  EXPECT_EQ(save.LoadInt(LevelManager::level_key), 5);
  EXPECT_EQ(save.LoadInt(LevelManager::level_special_key), 1);
}

TEST_F(LevelManagerTest, FirstBuildRaisesGenerateWithTheDefaultKind) {
  StoreCounters(2, 0, 0);  // position 2: bonus
  std::vector<Kind> seen;
  holder = world.CreateObject("Levels");
  LevelManager* lm = Build<LevelManager>("LM", [&](LevelManager& m) {
    m.levelsParent = holder;
    m.levels = MakeTemplates("N", 4);
    m.levelsBonus = MakeTemplates("B", 2);
    m.levelSpecials = MakeTemplates("S", 2);
    m.onGenerateLevel.Subscribe([&seen, &m] { seen.push_back(m.levelType); });
  });
  Frame();
  EXPECT_EQ(Built(), "B0");
  lm->NextLevel();  // bonus finished: position 3, normal
  lm->NextLevel();  // position 4, normal
  lm->NextLevel();  // position 5, special
  EXPECT_EQ(seen, (std::vector<Kind>{Kind::Nomal, Kind::Nomal, Kind::Nomal, Kind::Special}));
}

TEST_F(LevelManagerTest, NextLevelRaisesNextBeforeTheBuildAndClearsAtOnce) {
  LevelManager* lm = MakeManager(3, 1, 1);
  engine::Ref<engine::GameObject> old = &holder->transform().GetChild(0)->gameObject();
  std::vector<std::string> order;
  lm->onNextLevel.Subscribe([&] { order.push_back("next:" + Built()); });
  lm->onGenerateLevel.Subscribe([&] { order.push_back("generate:" + Built()); });
  lm->NextLevel();
  EXPECT_FALSE(old) << "the old level is destroyed within the call";
  EXPECT_EQ(Built(), "N1");
  EXPECT_EQ(order, (std::vector<std::string>{"next:N0", "generate:N0"}));
}

TEST_F(LevelManagerTest, ReloadRebuildsTheSameTemplateWithCompletionCleared) {
  save.SaveInt(LevelManager::level_key, 1);
  LevelManager* lm = MakeManager(3, 1, 1);
  lm->OnPercentCompleteChange(1.f);
  ASSERT_TRUE(lm->isComplete);
  int next = 0;
  lm->onNextLevel.Subscribe([&] { ++next; });
  lm->ReLoadLevel();
  EXPECT_EQ(next, 1);
  EXPECT_FALSE(lm->isComplete);
  EXPECT_EQ(Built(), "N1");
  EXPECT_EQ(lm->GetTotalCurrentLevel(), 1);
  EXPECT_FALSE(save.Exists(LevelManager::level_bonus_key)) << "reloading writes nothing";
}

struct PercentCase {
  const char* name;
  float percent;
  bool complete;
  int stars;
  friend void PrintTo(const PercentCase& c, std::ostream* os) { *os << c.name; }
};

class LevelCompletionTest : public LevelManagerTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(LevelCompletionTest, SetsFlagAndStarsBeforeRaising) {
  const PercentCase& c = GetParam();
  LevelManager* lm = MakeManager(1, 1, 1);
  std::vector<std::string> raised;
  lm->onPercentCompleteChange.Subscribe([&](float p) {
    raised.push_back(std::to_string(p == c.percent) + std::to_string(lm->isComplete) +
                     std::to_string(lm->starInGame));
  });
  lm->OnPercentCompleteChange(c.percent);
  EXPECT_EQ(lm->isComplete, c.complete);
  EXPECT_EQ(lm->starInGame, c.stars);
  EXPECT_EQ(raised, (std::vector<std::string>{"1" + std::to_string(c.complete) + std::to_string(c.stars)}));
  // The flag is never cleared by a lower fraction.
  lm->OnPercentCompleteChange(0.f);
  EXPECT_EQ(lm->isComplete, c.complete);
  EXPECT_EQ(lm->starInGame, 0);
}

INSTANTIATE_TEST_SUITE_P(LevelManager, LevelCompletionTest,
                         ::testing::Values(PercentCase{"JustBelowAQuarter", 0.2499f, false, 0},
                                           PercentCase{"Quarter", 0.25f, false, 1},
                                           PercentCase{"Half", 0.5f, false, 2},
                                           PercentCase{"TwoBelowOne", 0.99999988f, false, 2},
                                           PercentCase{"LargestBelowOne", 0.99999994f, true, 2},
                                           PercentCase{"One", 1.0f, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stored counters at the limits: they saturate instead of wrapping (so the
// lobby never shows "Level -2147483648"), their sum too; negative ones read
// as 0 with an error line.
TEST_F(LevelManagerTest, CountersSaturateAndNegativeOnesReadAsZero) {
  StoreCounters(2147483647, 2147483647, -2);
  engine::LogCapture capture;
  LevelManager* lm = MakeManager(3, 2, 2);
  EXPECT_EQ(lm->level, 2147483647);
  EXPECT_EQ(lm->levelSpecial, 0);
  EXPECT_TRUE(capture.Contains("\"LevelSpecial\" is -2, below 0; read as 0"));
  EXPECT_EQ(lm->GetTotalCurrentLevel(), 2147483647);
  lm->IncreaseLevelIndex();
  lm->IncreaseLevelBonusIndex();
  EXPECT_EQ(save.LoadInt(LevelManager::level_key), 2147483647);
  EXPECT_EQ(save.LoadInt(LevelManager::level_bonus_key), 2147483647);
  lm->NextLevel();
  EXPECT_EQ(lm->GetTotalCurrentLevel(), 2147483647);
  EXPECT_NE(Built(), "");
}

// --- the generated pack after the designed levels ---

// A manager of 30 normal, 5 bonus and 5 special templates and a pack of
// `packSize` levels P0.. read from files by the world's content loader;
// `readable` false leaves the files out.
class LevelPackTest : public LevelManagerTest {
 protected:
  LevelManager* MakePackManager(int packSize, bool readable = true) {
    std::filesystem::create_directories(content_.path() / "levels/pack");
    std::vector<std::string> names;
    for (int i = 0; i < packSize; ++i) {
      const std::string name = "levels/pack/p" + std::to_string(i);
      if (readable)
        std::ofstream(content_.path() / (name + ".json")) << R"({"template": {"name": "P)" << i << R"("}})";
      names.push_back(name);
    }
    loader_ = std::make_unique<engine::ContentLoader>(content_.path().string());
    world.SetService<engine::ContentLoader>(loader_.get());
    holder = world.CreateObject("Levels");
    LevelManager* lm = Build<LevelManager>("LM", [&](LevelManager& m) {
      m.levelsParent = holder;
      m.levels = MakeTemplates("N", 30);
      m.levelsBonus = MakeTemplates("B", 5);
      m.levelSpecials = MakeTemplates("S", 5);
      m.levelsPack = names;
    });
    Frame();
    return lm;
  }
  engine::ScratchFolder content_{"tidyshelf-pack"};
  std::unique_ptr<engine::ContentLoader> loader_;
};

TEST_F(LevelPackTest, AFreshPlayerMeetsThePackAfterTheLastDesignedLevelAndTheCycleKeepsItsKinds) {
  LevelManager* lm = MakePackManager(200);
  EXPECT_EQ(lm->GetTotalLevel(), 40);  // the cycle runs over the designed lists
  std::vector<std::string> met;
  for (int position = 0; position < 86; ++position, lm->NextLevel()) met.push_back(Built());
  // Position 34 (the 34th level played) is the last designed normal level;
  // 35 to 40 are pack levels, no longer levels 1 to 6 again.
  EXPECT_EQ(met[33], "N29");
  EXPECT_EQ(std::vector<std::string>(met.begin() + 34, met.begin() + 40),
            (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4", "P5"}));
  // Bonus and special levels keep their places in every cycle of 40.
  EXPECT_EQ(met[42], "B2");
  EXPECT_EQ(met[45], "S2");
  EXPECT_EQ(met[84], "P45");
}

struct StoredLevelCase {
  const char* name;
  int storedLevel;
  const char* built;
};
void PrintTo(const StoredLevelCase& c, std::ostream* os) {
  *os << c.name;
}
class StoredLevelTest : public LevelPackTest, public ::testing::WithParamInterface<StoredLevelCase> {};

// The normal counter of a save picks designed level i while i < 30, then
// pack level (i - 30) mod 200: a save from a version with fewer levels goes
// on where its counter points, and the largest counter still picks a level.
TEST_P(StoredLevelTest, TheNormalCounterPicksTheDesignedLevelThenThePackOverAndOver) {
  StoreCounters(GetParam().storedLevel, 0, 0);
  save.SaveInt(LevelManager::level_special_key, 2);  // a normal cycle position for every case below
  MakePackManager(200);
  ASSERT_EQ(LevelManager::Instance()->levelType, Kind::Nomal);
  EXPECT_EQ(Built(), GetParam().built);
}

INSTANTIATE_TEST_SUITE_P(LevelPack, StoredLevelTest,
                         ::testing::Values(StoredLevelCase{"LastDesigned", 29, "N29"},
                                           StoredLevelCase{"FirstPack", 30, "P0"},
                                           StoredLevelCase{"OldSaveBeyondTheDesigned", 35, "P5"},
                                           StoredLevelCase{"LastPack", 229, "P199"},
                                           StoredLevelCase{"PackAgain", 230, "P0"},
                                           StoredLevelCase{"LargestCounter", 2147483647, "P17"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelPackTest, APackLevelThatCannotBeReadFallsBackToADesignedLevel) {
  StoreCounters(33, 2, 2);  // position 37: normal, pack level 3
  engine::LogCapture capture;
  MakePackManager(10, /*readable=*/false);
  EXPECT_EQ(Built(), "N3");
  EXPECT_TRUE(capture.Contains("pack level levels/pack/p3 cannot be played"));
}

TEST_F(LevelPackTest, AtTheLargestCounterTheSameLevelIsPlayedAgain) {
  StoreCounters(2147483647, 0, 0);
  LevelManager* lm = MakePackManager(200);
  const std::string first = Built();
  lm->NextLevel();
  EXPECT_EQ(lm->level, 2147483647);
  EXPECT_EQ(Built(), first);
}

TEST_F(LevelManagerTest, SecondLevelManagerDestroysItsOwnObject) {
  LevelManager* first = MakeManager(1, 1, 1);
  engine::Ref<engine::GameObject> second = &Add<LevelManager>("LM2")->gameObject();
  Frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(LevelManager::Instance(), first);
}

// A level whose carousel sits two objects down, under scaled parents, with a
// second top object after it that must not be searched.
LevelManager::LevelTemplate MakeCarouselLevel(const std::string& name) {
  using engine::content::Node;
  Node root;
  root.name = name;
  root.position = {0.f, 0.f, 1.f};
  root.scale = glm::vec3(2.f);
  Node holder;
  holder.name = "Holder";
  holder.parent = 0;
  holder.position = {1.f, 1.f, 0.5f};
  Node carousel;
  carousel.name = "Carousel";
  carousel.parent = 1;
  carousel.position = {0.f, 0.f, 1.f};
  engine::content::ComponentSpec spec;
  spec.type = engine::TypeRegistry::Global().Find(typeid(PlaceableObjectsBasketsParent));
  carousel.components.push_back(spec);
  Node other = carousel;
  other.name = "OtherTop";
  other.parent = -1;
  return std::make_shared<engine::Template>(name, std::vector<Node>{root, holder, carousel, other});
}

TEST_F(LevelManagerTest, UpdatePosMovesEachNormalAndBonusCarouselToItsDepthOnCopies) {
  RegisterGameTypes();
  LevelManager* lm = MakeManager(1, 1, 1);
  lm->levels = {MakeCarouselLevel("N0")};
  lm->levelsBonus = {MakeCarouselLevel("B0")};
  lm->levelSpecials = {MakeCarouselLevel("S0")};
  const LevelManager::LevelTemplate before = lm->levels[0];

  lm->UpdatePos();

  // The holder stands at world (2, 2, 2) with scale 2: depth 2.63 is local
  // z 0.315 below it, x and y unchanged.
  for (const auto* tpl : {lm->levels[0].get(), lm->levelsBonus[0].get()}) {
    SCOPED_TRACE(tpl->name());
    const glm::vec3 local = tpl->nodes()[2].position;
    EXPECT_NEAR(local.x, 0.f, 1e-5f);
    EXPECT_NEAR(local.y, 0.f, 1e-5f);
    EXPECT_NEAR(local.z, (LevelManager::kCarouselDepth - 2.f) / 2.f, 1e-5f);
    EXPECT_EQ(tpl->nodes()[3].position, glm::vec3(0.f, 0.f, 1.f));  // another top object
  }
  EXPECT_EQ(lm->levelSpecials[0]->nodes()[2].position, glm::vec3(0.f, 0.f, 1.f));
  EXPECT_EQ(before->nodes()[2].position, glm::vec3(0.f, 0.f, 1.f));  // shared templates stay as they were
}

}  // namespace
}  // namespace game
