// The captions a player reads over the level, in the shipped game scene: a
// bonus or special level announces itself as it opens (a normal one does
// not), and a level ended by the next-level button before its trays are
// empty says so, with its stars and why, before the camera moves.
#include <gtest/gtest.h>

#include "game/flow/camera_move.h"
#include "game/screens/level_captions.h"
#include "tests/game/e2e/touch_player.h"

namespace game::testing {
namespace {

constexpr const char* kLevelCaption = "HUD/Captions/LevelCaption";
constexpr const char* kEndCaption = "HUD/Captions/EndCaption";

class LevelCaptionsTest : public TouchPlayer {
 protected:
  void Start(int normal, int bonus, int special) {
    save.SaveInt(LevelManager::level_key, normal);
    save.SaveInt(LevelManager::level_bonus_key, bonus);
    save.SaveInt(LevelManager::level_special_key, special);
    Load();
    BindManagers();
    Touch(Pixel(At("Lobby/Start")));
  }
};

struct KindCase {
  const char* name;
  int normal, bonus, special;
  LevelManager::LevelType kind;
  const char* caption;  // empty: none
};
constexpr KindCase kKinds[] = {
    {"normal", 0, 0, 0, LevelManager::LevelType::Nomal, ""},
    {"bonus", 2, 0, 0, LevelManager::LevelType::Bonus, "Bonus level!\nFill the baskets right on the shelf"},
    {"special", 5, 0, 0, LevelManager::LevelType::Special, "Special level!\nA shelf of its own"},
};

class LevelKindCaptionTest : public LevelCaptionsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(LevelKindCaptionTest, BonusAndSpecialLevelsAnnounceThemselvesAsTheyOpen) {
  const KindCase& c = GetParam();
  Start(c.normal, c.bonus, c.special);
  ASSERT_EQ(lm->levelType, c.kind);
  const bool expected = *c.caption != '\0';
  EXPECT_EQ(Shown(kLevelCaption), expected);
  if (expected) {
    EXPECT_EQ(TextOf(std::string(kLevelCaption) + "/Label"), c.caption);
    Frames(60);
    EXPECT_TRUE(Shown(kLevelCaption)) << "long enough to read";
    Frames(100);
    EXPECT_FALSE(Shown(kLevelCaption)) << "and gone after 2.5 s";
  }
}

TEST_F(LevelCaptionsTest, ALineEffectTakesTheCaptionsPlace) {
  Start(2, 0, 0);  // the first bonus level
  ASSERT_TRUE(Shown(kLevelCaption));
  ObjectRaycaster::onActiceGutChop.Raise();
  EXPECT_FALSE(Shown(kLevelCaption));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LevelKindCaptionTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelCaptionsTest, ALevelEndedEarlySaysSoBeforeTheCameraMoves) {
  Start(0, 0, 0);  // the first level: two trays of three into one 3x2 basket
  std::vector<PlaceableObjectsBasket*> trays = world.FindObjectsOfType<PlaceableObjectsBasket>();
  Basket* basket = world.FindObjectOfType<Basket>();
  ASSERT_EQ(trays.size(), 2u);
  Select(trays[0]);
  FillFrom(basket, trays[0], false);  // one tray of two: half, two stars
  ASSERT_EQ(lm->starInGame, 2);
  ASSERT_TRUE(Shown("HUD/NextLevel"));
  const glm::vec3 pose = CameraMove::Instance()->transform().position();
  Touch(Pixel(At("HUD/NextLevel")));
  EXPECT_TRUE(Shown(kEndCaption)) << "as the win move begins";
  EXPECT_EQ(TextOf(std::string(kEndCaption) + "/Label"),
            "Level ended with 2 stars:\n3 items left in the trays");
  EXPECT_LT(glm::distance(CameraMove::Instance()->transform().position(), pose), 1e-4f)
      << "before the camera moves";
  Frames(60);
  EXPECT_GT(glm::distance(CameraMove::Instance()->transform().position(), pose), 0.1f);
  EXPECT_TRUE(Shown(kEndCaption)) << "and while it moves";
  ASSERT_TRUE(FramesUntil([&] { return Shown("Complete"); }, 4.f));
  EXPECT_FALSE(Shown(kEndCaption));
}

TEST_F(LevelCaptionsTest, TheEndCaptionNamesABoardWhereNothingMoreFits) {
  Start(0, 0, 0);
  std::vector<PlaceableObjectsBasket*> trays = world.FindObjectsOfType<PlaceableObjectsBasket>();
  Basket* basket = world.FindObjectOfType<Basket>();
  LevelCaptions* captions = world.FindObjectOfType<LevelCaptions>();
  ASSERT_TRUE(basket && captions);
  Select(trays[0]);
  FillFrom(basket, trays[0], false);
  EXPECT_FALSE(captions->NothingFits()) << "three cells are still empty";
  // The other three cells filled to the basket's height by hand: nothing of
  // the second tray fits anywhere now.
  for (int x = 0; x < basket->width; ++x)
    for (int z = 0; z < basket->depth; ++z) basket->GetGrid(x, z).height = basket->GetMaxHeight();
  EXPECT_TRUE(captions->NothingFits());
  Touch(Pixel(At("HUD/NextLevel")));
  EXPECT_EQ(TextOf(std::string(kEndCaption) + "/Label"), "Nothing more fits:\nthe level ends with 2 stars");
}

TEST(LevelCaptionTexts, CountsAreSpelledOut) {
  EXPECT_EQ(LevelCaptions::EndCaption(1, 1, false), "Level ended with 1 star:\n1 item left in the trays");
  EXPECT_EQ(LevelCaptions::EndCaption(0, 6, false), "Level ended with 0 stars:\n6 items left in the trays");
  EXPECT_EQ(LevelCaptions::EndCaption(1, 4, true), "Nothing more fits:\nthe level ends with 1 star");
}

}  // namespace
}  // namespace game::testing
