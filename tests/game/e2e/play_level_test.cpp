// Whole levels of the shipped game scene played only by touches at screen
// points, aimed through the camera at baskets, trays, cells and the HUD's
// buttons: the basket cycle's states, cell heights, the tutorial's hints,
// the sounds asked for, and completion.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/tutorial.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/touch_points.h"
#include "game/screens/ui_ingame.h"
#include "tests/game/e2e/game_scene.h"

namespace game::testing {
namespace {

using State = GameManager::GameState;

class PlayLevelTest : public GameScene {
 protected:
  void SetUp() override {
    Load();
    gm = GameManager::Instance();
    lm = LevelManager::Instance();
    tutorial = Tutorial::Instance();
    rc = world.FindObjectOfType<ObjectRaycaster>();
    hud = world.FindObjectOfType<UIIngame>(true);
    ASSERT_TRUE(gm && lm && tutorial && rc && hud);
    baskets = world.FindObjectsOfType<Basket>();
    trays = world.FindObjectsOfType<PlaceableObjectsBasket>();
    completionSub = lm->onPercentCompleteChange.Subscribe(
        std::function<void(float)>([this](float p) { completion = p; }));
    states.push_back(gm->gameState);
  }
  void TearDown() override {
    if (LevelManager* m = LevelManager::Instance()) m->onPercentCompleteChange.Unsubscribe(completionSub);
  }

  // What the lobby's start control does: the game screen, the lobby hidden
  // and the HUD shown.
  void StartPlay() {
    UIManager::instance()->StartGame();
    Frame();
  }

  // Frames that record every change of the basket cycle's state.
  void Frame(float seconds = 1.f / 60.f) {
    GameScene::Frame(seconds);
    if (const GameManager* live = GameManager::Instance(); live && states.back() != live->gameState)
      states.push_back(live->gameState);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Touch(glm::vec2 px, int hold = 0) {
    input.SetPointer(true, px);
    Frame();
    Frames(hold);
    input.SetPointer(false, px);
    Frame();
  }
  void Stroke(const std::vector<glm::vec2>& points, int framesPer = 2) {
    input.SetPointer(true, points.front());
    Frame();
    for (size_t i = 1; i < points.size(); ++i)
      for (int f = 1; f <= framesPer; ++f) {
        input.SetPointer(true, glm::mix(points[i - 1], points[i], static_cast<float>(f) / framesPer));
        Frame();
      }
    input.SetPointer(false, points.back());
    Frame();
  }

  glm::vec2 AtBasket(const Basket* b) const { return Pixel(touch::Opening(*b)); }
  glm::vec2 AtCell(const Basket* b, glm::ivec2 cell) const { return Pixel(touch::CellTop(*b, cell)); }
  // On top of what stands in the cell (an item to take out).
  glm::vec2 OnItemAt(const Basket* b, glm::ivec2 cell) const { return Pixel(touch::StackTop(*b, cell)); }
  glm::vec2 AtTray(const PlaceableObjectsBasket* t) const { return Pixel(touch::Tray(*t)); }
  std::vector<glm::vec2> Cells(const Basket* b, const std::vector<glm::ivec2>& cells) const {
    std::vector<glm::vec2> out;
    for (glm::ivec2 c : cells) out.push_back(AtCell(b, c));
    return out;
  }
  static std::vector<int> Heights(const Basket* b) {
    std::vector<int> out;
    for (int z = 0; z < b->depth; ++z)
      for (int x = 0; x < b->width; ++x) out.push_back(b->GetGrid(x, z).height);
    return out;
  }
  engine::GameObject& Button(const char* name) { return *world.FindByPath(std::string("HUD/") + name); }
  // The hint on screen, -1 for none.
  int HintShown() const {
    int shown = -1;
    for (size_t i = 0; i < tutorial->hands.size(); ++i)
      if (tutorial->hands[i]->activeSelf()) shown = static_cast<int>(i);
    return shown;
  }

  GameManager* gm = nullptr;
  LevelManager* lm = nullptr;
  Tutorial* tutorial = nullptr;
  ObjectRaycaster* rc = nullptr;
  UIIngame* hud = nullptr;
  std::vector<Basket*> baskets;
  std::vector<PlaceableObjectsBasket*> trays;
  std::vector<State> states;
  float completion = 0.f;
  engine::SubscriptionId completionSub{};
};

TEST_F(PlayLevelTest, FirstLevelPlayedByTouchToCompletion) {
  ASSERT_EQ(baskets.size(), 1u) << "the first level has one basket";
  ASSERT_EQ(trays.size(), 2u);
  Basket* basket = baskets[0];
  ASSERT_EQ(basket->width * basket->depth, 6);
  const glm::vec3 shelf = basket->transform().position();
  const glm::vec3 working = world.FindByPath("BasketInUse")->transform().position();

  EXPECT_EQ(gm->gameState, State::WaitingForBasket);
  EXPECT_EQ(HintShown(), -1);
  // Before play starts the controller ignores touches.
  Touch(AtBasket(basket), 2);
  EXPECT_EQ(rc->currentBasket.get(), nullptr);

  StartPlay();
  EXPECT_EQ(tutorial->tutorialIndex, 0);
  EXPECT_EQ(HintShown(), 0);

  // Pick the basket: it flies 0.5 s to the working position.
  Touch(AtBasket(basket), 2);
  EXPECT_EQ(rc->currentBasket.get(), basket);
  EXPECT_EQ(gm->gameState, State::BasketMoving);
  EXPECT_EQ(audio.Count("audio/open"), 1);
  EXPECT_EQ(HintShown(), 1);
  Frames(10);
  const glm::vec3 midway = basket->transform().position();
  EXPECT_GT(glm::distance(midway, shelf), 0.1f);
  EXPECT_GT(glm::distance(midway, working), 0.1f);
  Frames(30);
  EXPECT_EQ(gm->gameState, State::FillingBasket);
  EXPECT_LT(glm::distance(basket->transform().position(), working), 1e-3f);
  EXPECT_TRUE(Button("Validate").activeSelf());

  // Choose the first tray and fill the front row in one stroke.
  Touch(AtTray(trays[0]));
  EXPECT_EQ(rc->currentPlaceableObjectsBasket.get(), trays[0]);
  EXPECT_EQ(HintShown(), 2);
  Stroke(Cells(basket, {{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(Heights(basket), (std::vector<int>{1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(HintShown(), 3);
  EXPECT_FLOAT_EQ(completion, 0.5f) << "one of two trays emptied";
  EXPECT_EQ(lm->starInGame, 2);
  EXPECT_GE(audio.Count("audio/sort"), 1);

  // The remove button (a touch on the HUD) costs a token and switches mode.
  const int tokens = gm->numRemoveObject;
  ASSERT_TRUE(Button("Remove").activeSelf());
  Touch(Pixel(Button("Remove")));
  EXPECT_EQ(rc->placingState, PlacingState::Removing);
  EXPECT_EQ(gm->numRemoveObject, tokens - 1);
  EXPECT_EQ(HintShown(), 4);
  Frame(0.3f);  // the items start wobbling once they have popped in

  // Take the middle item out; it goes back to its tray.
  Touch(OnItemAt(basket, {1, 0}));
  EXPECT_EQ(Heights(basket), (std::vector<int>{1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(HintShown(), 5);
  EXPECT_NE(trays[0]->GetPlaceableObject(), nullptr);
  EXPECT_LT(completion, 0.5f);
  EXPECT_EQ(lm->starInGame, 1);

  // Pressing remove again leaves removing and ends the tutorial.
  Touch(Pixel(Button("Remove")));
  EXPECT_EQ(rc->placingState, PlacingState::Filling);
  EXPECT_TRUE(tutorial->isComplete);
  EXPECT_EQ(HintShown(), -1);

  // The returned item fills the gap; validating sends the basket home in 0.3 s.
  Stroke(Cells(basket, {{1, 0}}));
  EXPECT_EQ(Heights(basket), (std::vector<int>{1, 1, 1, 0, 0, 0}));
  Touch(Pixel(Button("Validate")));
  EXPECT_EQ(gm->gameState, State::BasketMoving);
  EXPECT_EQ(audio.Count("audio/close"), 1);
  Frames(20);
  EXPECT_EQ(gm->gameState, State::WaitingForBasket);
  EXPECT_LT(glm::distance(basket->transform().position(), shelf), 1e-3f);

  // Pick it again, take the second tray, fill the back row.
  Touch(AtBasket(basket), 2);
  Frames(40);
  ASSERT_EQ(gm->gameState, State::FillingBasket);
  Touch(AtTray(trays[1]));
  EXPECT_EQ(rc->currentPlaceableObjectsBasket.get(), trays[1]);
  Stroke(Cells(basket, {{2, 1}, {1, 1}, {0, 1}}));
  EXPECT_EQ(Heights(basket), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(completion, 1.f);
  EXPECT_TRUE(lm->isComplete);
  EXPECT_EQ(lm->starInGame, 3);
  EXPECT_EQ(audio.Count("audio/open"), 2);

  // The win move sends the basket in use home at once, then plays the win
  // sound when the camera has backed away (0.5 s + 2.5 s).
  EXPECT_EQ(audio.Count("audio/win"), 0);
  Frames(60 * 3 + 10);
  EXPECT_EQ(audio.Count("audio/win"), 1);
  EXPECT_LT(glm::distance(basket->transform().position(), shelf), 1e-3f);
  EXPECT_EQ(states, (std::vector{State::WaitingForBasket, State::BasketMoving, State::FillingBasket,
                                 State::BasketMoving, State::WaitingForBasket, State::BasketMoving,
                                 State::FillingBasket, State::BasketMoving, State::WaitingForBasket}));
  // A finished level takes no more touches.
  Touch(AtBasket(basket), 2);
  Frames(40);
  EXPECT_EQ(gm->gameState, State::WaitingForBasket);
  EXPECT_EQ(audio.Count("audio/open"), 2);
}

// The bonus templates, by the counters that make the level manager build
// them: the kind cycle's third level is the first bonus one, its ninth the
// second.
struct BonusLevel {
  const char* name;
  int normalFinished;
  int bonusFinished;
  friend void PrintTo(const BonusLevel& b, std::ostream* os) { *os << b.name; }
};

class PlayBonusLevelTest : public PlayLevelTest, public ::testing::WithParamInterface<BonusLevel> {
 protected:
  void SetUp() override {
    const BonusLevel& b = GetParam();
    save.SaveInt(LevelManager::level_key, b.normalFinished);
    save.SaveInt(LevelManager::level_bonus_key, b.bonusFinished);
    PlayLevelTest::SetUp();
  }
};

// Bonus baskets are filled where they stand, and the validate and remove
// buttons are up from the first touch on; a cell that shows under either
// would take the touch as a button press instead.
TEST_P(PlayBonusLevelTest, NoCellShowsUnderTheHudButtons) {
  ASSERT_EQ(lm->levelType, LevelManager::LevelType::Bonus);
  StartPlay();
  Button("Validate").SetActive(true);
  Button("Remove").SetActive(true);
  for (size_t b = 0; b < baskets.size(); ++b)
    for (int x = 0; x < baskets[b]->width; ++x)
      for (int z = 0; z < baskets[b]->depth; ++z) {
        const engine::Graphic* over = events.RaycastTopmost(AtCell(baskets[b], {x, z}));
        EXPECT_EQ(over, nullptr) << "basket " << b + 1 << " cell [" << x << ", " << z << "] is under "
                                 << (over ? over->gameObject().name() : "");
      }
}

INSTANTIATE_TEST_SUITE_P(Shipped, PlayBonusLevelTest,
                         ::testing::Values(BonusLevel{"bonus_01", 2, 0}, BonusLevel{"bonus_02", 7, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class PlayFirstBonusLevelTest : public PlayLevelTest {
 protected:
  void SetUp() override {
    save.SaveInt(LevelManager::level_key, 2);
    PlayLevelTest::SetUp();
  }
};

TEST_F(PlayFirstBonusLevelTest, PlayedByStrokesAcrossBothBasketsToCompletion) {
  ASSERT_EQ(lm->levelType, LevelManager::LevelType::Bonus);
  ASSERT_EQ(baskets.size(), 2u);
  ASSERT_EQ(trays.size(), 2u);
  const glm::vec3 shelf0 = baskets[0]->transform().position();
  const glm::vec3 shelf1 = baskets[1]->transform().position();
  StartPlay();
  EXPECT_EQ(HintShown(), -1) << "hints only on the first level";

  Touch(AtTray(trays[0]));
  EXPECT_EQ(rc->currentPlaceableObjectsBasket.get(), trays[0]);
  // One finger sweep along both front rows, end to end: each basket becomes
  // current under the finger and takes items from the same stroke. (Cell 0
  // is each basket's right end.)
  std::vector<glm::vec2> sweep = Cells(baskets[0], {{2, 0}, {1, 0}, {0, 0}});
  for (glm::vec2 p : Cells(baskets[1], {{2, 0}, {1, 0}, {0, 0}})) sweep.push_back(p);
  Stroke(sweep, 4);
  EXPECT_EQ(Heights(baskets[0]), (std::vector<int>{1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(Heights(baskets[1]), (std::vector<int>{1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(rc->currentBasket.get(), baskets[1]);
  EXPECT_FLOAT_EQ(completion, 0.5f);

  // New touches, each starting at the outer end of a back row, where the
  // buttons that are now up stand nearest.
  Touch(AtTray(trays[1]));
  EXPECT_EQ(rc->currentPlaceableObjectsBasket.get(), trays[1]);
  Stroke(Cells(baskets[1], {{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(Heights(baskets[1]), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  // Ready at once in every frame: the cycle never stands moving during play.
  EXPECT_EQ(states, (std::vector{State::WaitingForBasket, State::FillingBasket}));
  Stroke(Cells(baskets[0], {{2, 1}, {1, 1}, {0, 1}}));
  EXPECT_EQ(Heights(baskets[0]), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(completion, 1.f);
  EXPECT_TRUE(lm->isComplete);
  EXPECT_EQ(rc->placingState, PlacingState::Filling);

  // Bonus baskets are filled where they stand: nothing flies, nothing opens.
  // The win move's send-home is the only move of the cycle.
  Frames(60 * 3 + 10);
  EXPECT_EQ(states, (std::vector{State::WaitingForBasket, State::FillingBasket, State::BasketMoving,
                                 State::WaitingForBasket}));
  EXPECT_EQ(baskets[0]->transform().position(), shelf0);
  EXPECT_EQ(baskets[1]->transform().position(), shelf1);
  EXPECT_EQ(audio.Count("audio/open"), 0);
  EXPECT_EQ(audio.Count("audio/win"), 1);
}

// Each hint of the first level's tutorial points (its fingertip, near the top
// of the hand, 40 % across) at what the player is to touch next: the basket
// on the shelf, the first tray, the basket in use, the remove button, an item
// in the basket, the remove button again.
TEST_F(PlayLevelTest, TutorialHintsPointAtWhatToTouchNext) {
  Basket* basket = baskets[0];
  auto fingertip = [&](int hint) {
    const engine::Quad q =
        tutorial->hands[static_cast<size_t>(hint)]->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const engine::Rect r = q.Bounds();
    return glm::vec2(r.xMin() + 0.4f * r.width, r.yMax() - 0.02f * r.height);
  };
  auto pointsAt = [&](int hint, const engine::Rect& target, const char* what) {
    ASSERT_EQ(HintShown(), hint);
    const glm::vec2 tip = fingertip(hint);
    EXPECT_TRUE(target.Contains(tip))
        << "hint " << hint << " points at (" << tip.x << ", " << tip.y << "), not at " << what << " ("
        << target.xMin() << ", " << target.yMin() << ") to (" << target.xMax() << ", " << target.yMax()
        << ")";
  };
  auto around = [](glm::vec2 p, float half) {
    return engine::Rect{p.x - half, p.y - half, 2 * half, 2 * half};
  };
  auto button = [&](const char* name) {
    return Button(name).GetComponent<engine::RectTransform>()->GetWorldCorners().Bounds();
  };
  StartPlay();
  pointsAt(0, around(AtBasket(basket), 40.f), "the basket on the shelf");
  Touch(AtBasket(basket), 2);
  Frames(40);
  pointsAt(1, around(AtTray(trays[0]), 50.f), "the first tray");
  Touch(AtTray(trays[0]));
  Frames(30);
  pointsAt(2, around(AtCell(basket, {1, 0}), 60.f), "the basket in use");
  Stroke(Cells(basket, {{0, 0}, {1, 0}}));
  pointsAt(3, button("Remove"), "the remove button");
  Touch(Pixel(Button("Remove")));
  Frame(0.3f);
  pointsAt(4, around(OnItemAt(basket, {1, 0}), 60.f), "an item in the basket");
  Touch(OnItemAt(basket, {1, 0}));
  pointsAt(5, button("Remove"), "the remove button");
}

// A hint is out of sight under every popup over the level and while what it
// points at is not shown; its step stays, and it comes back with its target.
TEST_F(PlayLevelTest, TutorialHintsHideUnderPopupsAndWithWhatTheyPointAt) {
  Basket* basket = baskets[0];
  StartPlay();
  ASSERT_EQ(HintShown(), 0);
  Touch(Pixel(Button("Setting")));
  ASSERT_TRUE(world.FindByPath("Settings")->activeInHierarchy());
  EXPECT_EQ(HintShown(), -1) << "under the settings popup";
  Touch(Pixel(*world.FindByPath("Settings/Card/Close")));
  EXPECT_EQ(HintShown(), 0) << "back when the popup closes";

  Touch(AtBasket(basket), 2);
  Frames(40);
  Touch(AtTray(trays[0]));
  Frames(30);
  Stroke(Cells(basket, {{0, 0}, {1, 0}, {2, 0}}));
  ASSERT_EQ(HintShown(), 3);
  Touch(Pixel(Button("Validate")));
  Frames(30);
  EXPECT_EQ(HintShown(), -1) << "the basket is back on the shelf: no remove button to point at";
  EXPECT_EQ(tutorial->tutorialIndex, 3);
  Touch(AtBasket(basket), 2);
  Frames(40);
  EXPECT_EQ(HintShown(), 3) << "the basket in use holds items again";

  Touch(AtTray(trays[1]));
  Frames(30);
  Stroke(Cells(basket, {{0, 1}, {1, 1}, {2, 1}}));
  const engine::GameObject& complete = *world.FindByPath("Complete");
  for (int i = 0; i < 600 && !complete.activeInHierarchy(); ++i) Frame();
  ASSERT_TRUE(complete.activeInHierarchy());
  for (int i = 0; i < 60; ++i) {
    Frame();
    ASSERT_EQ(HintShown(), -1) << "under the level-complete card";
  }
}

// After a removal the controller stays in removing mode, where a drag over
// the basket places nothing: the HUD says so until a tray is chosen, also when
// the last token went on it and the remove button is gone.
TEST_F(PlayLevelTest, RemovingModeIsShownUntilATrayIsChosen) {
  Basket* basket = baskets[0];
  const engine::GameObject& notice = *world.FindByPath("HUD/RemovingMode");
  gm->numRemoveObject = 1;
  StartPlay();
  Touch(AtBasket(basket), 2);
  Frames(40);
  Touch(AtTray(trays[0]));
  Frames(30);
  Stroke(Cells(basket, {{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_FALSE(notice.activeInHierarchy());
  Touch(Pixel(Button("Remove")));
  Frame(0.3f);
  EXPECT_TRUE(notice.activeInHierarchy());
  EXPECT_FALSE(Button("Remove").activeSelf()) << "the last token is spent";
  Touch(OnItemAt(basket, {2, 0}));
  EXPECT_EQ(rc->placingState, PlacingState::Removing);
  EXPECT_TRUE(notice.activeInHierarchy());
  Stroke(Cells(basket, {{0, 1}, {1, 1}}));
  EXPECT_EQ(Heights(basket), (std::vector<int>{1, 1, 0, 0, 0, 0})) << "removing mode places nothing";
  Touch(AtTray(trays[1]));
  EXPECT_EQ(rc->placingState, PlacingState::Filling);
  EXPECT_FALSE(notice.activeInHierarchy());
  Frames(30);
  Stroke(Cells(basket, {{0, 1}, {1, 1}}));
  EXPECT_EQ(Heights(basket), (std::vector<int>{1, 1, 0, 1, 1, 0}));
}

// The remove button's token count rides on the button: hidden with it, shown
// with it.
TEST_F(PlayLevelTest, TokenCountShowsOnlyWithTheRemoveButton) {
  const engine::GameObject& badge = *world.FindByPath("HUD/Remove/Tokens");
  StartPlay();
  Touch(AtBasket(baskets[0]), 2);
  Frames(40);
  EXPECT_FALSE(Button("Remove").activeSelf());
  EXPECT_FALSE(badge.activeInHierarchy()) << "the count shows while the button is hidden";
  Touch(AtTray(trays[0]));
  Stroke(Cells(baskets[0], {{0, 0}}));
  EXPECT_TRUE(Button("Remove").activeSelf());
  EXPECT_TRUE(badge.activeInHierarchy());
}

TEST_F(PlayLevelTest, StartUpSceneHandsOverToTheGameSceneAfterOneSecond) {
  world.LoadSceneNow(0);
  EXPECT_EQ(world.activeSceneIndex(), 0);
  Frames(55);  // about 0.92 s
  EXPECT_EQ(world.activeSceneIndex(), 0);
  Frames(10);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_NE(world.FindObjectOfType<ObjectRaycaster>(), nullptr);
}

}  // namespace
}  // namespace game::testing
