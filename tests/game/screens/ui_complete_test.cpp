// The level-complete screen: stars and the collect button on their timers,
// the accuracy badge toward a free fridge model, both collects, and the
// swinging pointer's multiplier through real 2D trigger contacts.
#include "game/screens/ui_complete.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/ui/box_collider_2d.h"
#include "engine/ui/physics_2d.h"
#include "game/core/utils.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/screens/badge_reveal.h"
#include "game/screens/burst_fx.h"
#include "game/screens/level_bonus_collider.h"
#include "game/screens/point_bonus.h"
#include "tests/game/fixture/game_fixture.h"

namespace game {
namespace {

using Kind = LevelManager::LevelType;

// Makes a square sprite whose name is what the tests read back. Each call creates a separate
// object, so comparing pointers tells two sprites apart.
std::shared_ptr<const engine::Sprite> MakeSprite(const std::string& name, float size = 32.f) {
  return std::make_shared<engine::Sprite>(name, glm::vec2(size));
}

// Shared setup for the level-complete screen. The managers are added and given a frame before the
// screen is built, and the screen stays inactive, so a test can set the level, stars or stored
// data first. Open() then activates it, and that enabling makes the screen read this state.
// Progress lives in two stores: owned fridges in save, the picked fridge in prefs.
class UICompleteTest : public testing::GameFixture {
 protected:
  UICompleteTest() {
    gm = Add<GameManager>("GM");
    lm = Add<LevelManager>("LM");
    Frame();
    BuildScreen();
  }

  // The screen, hidden as the scene holds it until a level is won.
  void BuildScreen() {
    engine::GameObject* root = world.CreateObjectForBuild("Complete");
    ui = root->AddComponent<UIComplete>();
    auto child = [&](const std::string& name) {
      return world.CreateObjectForBuild(name, &root->transform());
    };
    for (int i = 0; i < 3; ++i) {
      engine::Image* star = child("Star" + std::to_string(i))->AddComponent<engine::Image>();
      // A name that is neither state, so a star that has not had its turn can be told from one
      // already set to empty.
      star->sprite = MakeSprite("old");
      ui->stars.push_back(star);
    }
    // The order matters: index 0 is the unearned look and index 1 the earned one.
    ui->starState = {MakeSprite("empty"), MakeSprite("earned")};
    ui->accuracyBG = child("BadgeBG")->AddComponent<engine::Image>();
    ui->accuracy = child("Badge")->AddComponent<engine::Image>();
    ui->txtAccuracy = child("TxtAccuracy")->AddComponent<engine::Text>();
    ui->btnClaim = child("Claim")->AddComponent<engine::Button>();
    ui->btnClaimX3 = child("ClaimX3")->AddComponent<engine::Button>();
    ui->txtBonus = child("TxtBonus")->AddComponent<engine::Text>();
    ui->_tmpLevel = child("TxtLevel")->AddComponent<engine::Text>();
    // The position in both lists is the fridge id, which lets a test look up the expected picture
    // from the stored pick.
    for (int id = 0; id < UIComplete::FRIDGE_COUNT; ++id) {
      ui->icon.push_back(MakeSprite("icon" + std::to_string(id)));
      ui->iconBG.push_back(MakeSprite("iconBG" + std::to_string(id)));
    }
    // Switched off before FinishBuild, so building does not count as an opening and the first
    // enabling is the test's own Open().
    root->SetActive(false);
    world.FinishBuild(*root);
  }

  void Open() { ui->gameObject().SetActive(true); }
  // Joins the names in star order with a space after each, the last one included: "old old old "
  // at the start.
  std::string StarSprites() const {
    std::string out;
    for (auto& s : ui->stars) out += s->sprite->name() + " ";
    return out;
  }
  // Reads the badge's own switch, so the answer does not depend on whether its parents are active.
  bool BadgeShown() const { return ui->accuracyBG->gameObject().activeSelf(); }
  // Reads the store rather than the screen's own list, so it shows what would survive a restart.
  std::vector<int> Owned() const { return save.LoadIntList(Utils::KEY_SHOP_FRIDGE); }

  GameManager* gm = nullptr;
  LevelManager* lm = nullptr;
  UIComplete* ui = nullptr;
};

TEST_F(UICompleteTest, StarsComeOneByOneAndTheCollectButtonAfterThreeSeconds) {
  lm->starInGame = 2;
  Open();
  engine::GameObject& claim = ui->btnClaim->gameObject();
  EXPECT_FALSE(claim.activeSelf());

  // At 0.05 s a frame, the frame number times 5 is the time in hundredths of a second: frame 10
  // gives "50", half a second.
  const float dt = 0.05f;
  std::vector<std::string> timeline;
  std::string last = StarSprites();
  for (int frame = 1; frame <= 70; ++frame) {
    Frame(dt);
    const std::string now = StarSprites();
    // Records just the changes, so the timeline holds both the order of the stars and the moment
    // each one turns.
    if (now != last) timeline.push_back(std::to_string(frame * 5) + ":" + now);
    last = now;
    if (frame == 59) {
      EXPECT_FALSE(claim.activeSelf()) << "2.95 s";
    }
  }
  // Star 2 turns empty on its turn; a star keeps its old sprite until then.
  EXPECT_EQ(timeline, (std::vector<std::string>{"50:earned old old ", "100:earned earned old ",
                                                "150:earned earned empty "}));
  EXPECT_TRUE(claim.activeSelf());
  EXPECT_EQ(ui->stars[2]->transform().localScale(), glm::vec3(1.f)) << "unearned star does not punch";
  // One medium impact over the whole 3.5 s, although two stars were earned.
  EXPECT_EQ(haptics.mediumImpacts(), 1);
}

TEST_F(UICompleteTest, PlainCollectPaysOnceAndBuildsTheNextLevel) {
  Open();
  // 61 frames of 0.05 s are 3.05 s, just past the moment the collect button appears.
  Frames(61, 0.05f);
  int nextLevels = 0;
  Listen(lm->onNextLevel, [&] { ++nextLevels; });

  // The two presses come with no frame between them, as in a fast double tap. The first closes the
  // screen and the second must neither pay nor advance the level again.
  ui->btnClaim->Press();
  ui->btnClaim->Press();

  EXPECT_EQ(gm->Money(), Utils::MONEY_COMPLETE);
  EXPECT_EQ(nextLevels, 1);
  EXPECT_EQ(lm->level, 1);
  EXPECT_FALSE(ui->gameObject().activeSelf());
}

// The level is a zero-based index, so captions show one more than it. Bonus and special levels
// have captions without a number and no badge.
struct CaptionCase {
  Kind kind;
  int level;
  const char* caption;
  const char* accuracy;  // "" when the badge is hidden
};

class UICompleteBadgeTest : public UICompleteTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(UICompleteBadgeTest, CaptionAndBadgeFollowTheLevel) {
  lm->levelType = GetParam().kind;
  lm->level = GetParam().level;
  Open();
  EXPECT_EQ(ui->_tmpLevel->text, GetParam().caption);
  const std::string acc = GetParam().accuracy;
  EXPECT_EQ(BadgeShown(), !acc.empty());
  if (!acc.empty()) {
    EXPECT_EQ(ui->txtAccuracy->text, acc);
    // std::stof stops at the space before the percent sign, so "80 %" becomes 80 and the expected
    // fill 0.8.
    EXPECT_FLOAT_EQ(ui->accuracy->fillAmount(), std::stof(acc) / 100.f);
  }
}

// For normal levels the badge gains 20 % a level and starts again after five: index 3 gives (3 % 5
// + 1) * 20 = 80, index 9 gives 100 and index 12 gives 60. The largest int leaves a remainder of
// 2, hence 60 as well.
INSTANTIATE_TEST_SUITE_P(Levels, UICompleteBadgeTest,
                         ::testing::Values(CaptionCase{Kind::Nomal, 0, "Level 1", "20 %"},
                                           CaptionCase{Kind::Nomal, 3, "Level 4", "80 %"},
                                           CaptionCase{Kind::Nomal, 9, "Level 10", "100 %"},
                                           CaptionCase{Kind::Nomal, 12, "Level 13", "60 %"},
                                           // At the counter's limit: no wrap to "Level -2147483648".
                                           CaptionCase{Kind::Nomal, 2147483647, "Level 2147483647", "60 %"},
                                           CaptionCase{Kind::Bonus, 4, "Level Bonus", ""},
                                           CaptionCase{Kind::Special, 4, "Level Special", ""}));

TEST_F(UICompleteTest, FifthNormalLevelGrantsTheBadgeFridgeAndAnotherLaterOne) {
  // Index 4 is the fifth level, where the badge reaches 100 % and a fridge is granted.
  lm->level = 4;
  prefs.SetInt(UIComplete::KEY_BONUS_ITEM_WIN, 0);  // owned from the start: replaced
  Open();

  const int b = prefs.GetInt(UIComplete::KEY_BONUS_ITEM_WIN);
  // The new pick lies between 1 and FRIDGE_COUNT - 1, since fridge 0 is already owned.
  EXPECT_GT(b, 0);
  EXPECT_LT(b, UIComplete::FRIDGE_COUNT);
  // The list starts with fridge 0, and the granted one is appended after it.
  EXPECT_EQ(Owned(), (std::vector<int>{0, b}));
  EXPECT_EQ(ui->accuracy->sprite, ui->icon[static_cast<size_t>(b)]);
  EXPECT_EQ(ui->accuracyBG->sprite, ui->iconBG[static_cast<size_t>(b)]);
  // The pick is on disk at once, not only when the store closes.
  EXPECT_EQ(engine::PreferenceStore(folder.path()).GetInt(UIComplete::KEY_BONUS_ITEM_WIN), b);

  // The same index again (a restart) grants a new fridge, since b is owned.
  ui->gameObject().SetActive(false);
  Open();
  const int b2 = prefs.GetInt(UIComplete::KEY_BONUS_ITEM_WIN);
  EXPECT_NE(b2, b);
  EXPECT_EQ(Owned(), (std::vector<int>{0, b, b2}));
}

// The badge that reaches 100 % reveals its fridge once the stars are up: the
// padlock goes, rays turn, sparkles fly and the caption names the prize; the
// next opening short of 100 % shows it at rest again.
TEST_F(UICompleteTest, FullBadgeRevealsItsFridgeAndTheNextOpeningIsAtRest) {
  engine::GameObject& badge = ui->accuracyBG->gameObject();
  engine::GameObject* lock = world.CreateObject("Lock", &badge.transform());
  engine::GameObject* rays = world.CreateObject("Rays", &ui->gameObject().transform());
  auto* caption = world.CreateObject("Caption", &badge.transform())->AddComponent<engine::Text>();
  auto* sparkles = world.CreateObject("Sparkles", &badge.transform())->AddComponent<BurstFx>();
  // A scale other than 1, so a bounce that ends on 1 instead of the badge's own scale is caught
  // below.
  badge.transform().setLocalScale(glm::vec3(0.4f));
  // The screen is still inactive here, so the fields below are all set before the first enabling
  // of the component.
  auto* reveal = badge.AddComponent<BadgeReveal>();
  reveal->padlock = lock;
  reveal->rays = rays->AddComponent<engine::Image>();
  reveal->caption = caption;
  reveal->sparkles = sparkles;
  lm->level = 4;
  Open();
  EXPECT_FALSE(rays->activeSelf());
  EXPECT_EQ(caption->text, reveal->lockedCaption);
  // The delay times 20 is its length in 0.05 s frames, and the wait stops one frame short. A delay
  // of 2 s would give 39 frames, or 1.95 s.
  Frames(static_cast<int>(reveal->delay * 20.f) - 1, 0.05f);
  EXPECT_TRUE(lock->activeSelf()) << "not before the stars are up";
  bool sparkled = false;
  // One more second covers the reveal. Sparkle pieces are short-lived, so seeing them in one frame
  // is enough.
  for (int i = 0; i < 20; ++i) {
    Frame(0.05f);
    sparkled = sparkled || sparkles->pieceCount() > 0;
  }
  EXPECT_FALSE(lock->activeSelf());
  EXPECT_TRUE(rays->activeSelf());
  EXPECT_TRUE(reveal->revealed());
  EXPECT_TRUE(sparkled);
  EXPECT_EQ(caption->text, reveal->unlockedCaption);
  EXPECT_EQ(badge.transform().localScale(), glm::vec3(0.4f)) << "the bounce ends on the badge's own scale";

  ui->gameObject().SetActive(false);
  lm->level = 5;  // 20 %
  Open();
  EXPECT_TRUE(lock->activeSelf());
  EXPECT_EQ(lock->transform().localScale(), glm::vec3(1.f));
  EXPECT_FALSE(rays->activeSelf());
  EXPECT_FALSE(reveal->revealed());
  EXPECT_EQ(caption->text, reveal->lockedCaption);
  // Three more seconds show that a badge short of 100 % does not start a reveal later on.
  Frames(60, 0.05f);
  EXPECT_TRUE(lock->activeSelf());
}

TEST_F(UICompleteTest, AllFridgesOwnedHidesTheBadgeAndKeepsThePick) {
  save.SaveIntList(Utils::KEY_SHOP_FRIDGE, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  prefs.SetInt(UIComplete::KEY_BONUS_ITEM_WIN, 6);
  // This index would normally grant a fridge. With nothing left to grant, the stored pick and the
  // list of nine must stay as they were.
  lm->level = 4;
  Open();
  EXPECT_FALSE(BadgeShown());
  EXPECT_EQ(prefs.GetInt(UIComplete::KEY_BONUS_ITEM_WIN), 6);
  EXPECT_EQ(Owned().size(), 9u);
}

TEST_F(UICompleteTest, MissingOwnedListIsCreatedWithTheFirstFridge) {
  // Neither the managers nor the hidden screen may have written the list, otherwise the checks
  // below would not show that opening creates it.
  ASSERT_FALSE(save.Exists(Utils::KEY_SHOP_FRIDGE));
  Open();
  EXPECT_EQ(Owned(), std::vector<int>{0});
  // The screen's own copy must agree with the stored list.
  EXPECT_EQ(ui->listItemBought, std::vector<int>{0});
}

TEST_F(UICompleteTest, RewardedCollectWithoutAdsServiceGrantsNothing) {
  ui->currentMoney = 500;
  Open();
  Frame();
  // Capture starts after the opening, so the lines found below come from the press and the frames
  // after it.
  engine::LogCapture log;
  ui->btnClaimX3->Press();
  // Leaves time for a reward that would arrive late before checking that none did.
  Frames(10);
  EXPECT_EQ(gm->Money(), 0);
  EXPECT_EQ(lm->level, 0);
  EXPECT_TRUE(ui->gameObject().activeSelf()) << "the screen stays open";
  EXPECT_TRUE(log.Contains("collect_x3")) << "the facade's error line";
  EXPECT_FALSE(log.errors().empty());
}

TEST_F(UICompleteTest, PointerSwingsOverZonesAndTheirMultiplierSetsTheBonus) {
  // Bound to this test's world; the trigger contacts that tell the pointer which zone it is over
  // come from here.
  engine::Physics2D physics{world};
  // Zones left and right of the pointer's rest; one object with a collider
  // but no multiplier in the middle.
  auto zone = [&](const std::string& name, float x, int bonus) {
    engine::GameObject* o = world.CreateObject(name);
    o->transform().setPosition({x, 0, 0});
    o->AddComponent<engine::BoxCollider2D>()->size = {40, 40};
    // A bonus of 0 means a collider without a multiplier, which the pointer must cross without
    // changing the amount.
    if (bonus > 0) o->AddComponent<LevelBonusCollider>()->bonus = bonus;
  };
  // Each zone is 40 wide, so Left covers -220 to -180. The pointer is 10 wide and touches it once
  // its centre comes within 25 of -200.
  zone("Left", -200, 2);
  zone("Right", 200, 5);
  zone("Plain", 0, 0);

  engine::GameObject* pointerObject = world.CreateObjectForBuild("Pointer");
  auto* collider = pointerObject->AddComponent<engine::BoxCollider2D>();
  collider->isTrigger = true;
  collider->size = {10, 10};
  auto* pointer = pointerObject->AddComponent<PointBonus>();
  // Linked before FinishBuild, so the pointer knows the screen it reports to when its build
  // completes.
  pointer->uiComplte = ui;
  world.FinishBuild(*pointerObject);

  std::vector<std::string> shown;
  for (int i = 0; i < 150; ++i) {  // 3 s at the fixed step
    Frame(engine::Time::kFixedDeltaTime);
    // Keeps one entry for each change of text. The amounts are 100 times the zone's bonus, 200 for
    // Left and 500 for Right, and crossing Plain must add no entry.
    if (shown.empty() || shown.back() != ui->txtBonus->text) shown.push_back(ui->txtBonus->text);
  }
  // 0 -> -300 (Left), -300 -> +300 (Right), +300 -> -300 (Left again).
  EXPECT_EQ(shown, (std::vector<std::string>{"", "200", "500", "200"}));
  // The last zone touched keeps its amount after the pointer has left it.
  EXPECT_EQ(ui->currentMoney, 200);
  EXPECT_GE(pointerObject->transform().localPosition().x, -300.f);
  EXPECT_LE(pointerObject->transform().localPosition().x, 300.f);
}

}  // namespace
}  // namespace game
