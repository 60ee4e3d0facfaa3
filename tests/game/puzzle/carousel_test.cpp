// The tray row: completion share and mean, scrolling from the bottom of the
// screen, tap selection and its timing, tray lift and tilt, and the screen
// state gate.
#include "game/puzzle/placeable_objects_baskets_parent.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/screens/ui_manager.h"
#include "tests/game/puzzle/puzzle_scene.h"

namespace game::testing {
namespace {

// The trays' colliders sit on this layer and the row's mask is built from the same constant. Items
// use kItemLayer instead, so an item standing on a tray is outside the mask.
constexpr int kTrayLayer = 10;
// Distance between neighbouring trays. Expected row positions are multiples of it: 0, 4 and 8 for
// three trays.
constexpr float kSpace = 4.f;
// One screen width of finger travel scrolls two trays.
constexpr float kSensitivity = 8.f;

// Fixture for a tray row driven by simulated pointer input. MakeRow appends to `trays`, so call it
// once per test; a second call would leave the first row's trays at the front and shift the
// indices.
class CarouselTest : public PuzzleScene {
 protected:
  // A row at the bottom of the view with one tray per entry, each holding that
  // many 1x1x1 items; its first frame has run.
  PlaceableObjectsBasketsParent* MakeRow(const std::vector<int>& itemCounts) {
    engine::GameObject* row = world.CreateObjectForBuild("Trays");
    row->transform().setPosition({0.f, 0.f, -6.f});
    for (size_t t = 0; t < itemCounts.size(); ++t) {
      engine::GameObject* o = world.CreateObjectForBuild("Tray" + std::to_string(t), &row->transform());
      o->setLayer(kTrayLayer);
      // Laid out by the row; start them all on the first tray's place.
      auto* col = o->AddComponent<engine::BoxCollider>();
      col->size = {3.f, 0.5f, 2.f};
      engine::GameObject* holder = world.CreateObjectForBuild("Items", &o->transform());
      for (int i = 0; i < itemCounts[t]; ++i) {
        engine::GameObject* item =
            world.CreateObjectForBuild("Item" + std::to_string(i), &holder->transform());
        item->setLayer(kItemLayer);
        auto* itemCol = item->AddComponent<engine::BoxCollider>();
        itemCol->size = glm::vec3(1.f);
        // Half the item's height, so the collider spans y 0 to 1 and the item stands on its origin
        // instead of being sunk halfway into the tray.
        itemCol->center = {0.f, 0.5f, 0.f};
        item->AddComponent<PlaceableObject>()->size = {1, 1, 1};
      }
      engine::GameObject* glow = world.CreateObjectForBuild("Highlight", &o->transform());
      // Starts hidden, so a highlight found active later in a test must have been switched on by a
      // selection.
      glow->SetActive(false);
      auto* tray = o->AddComponent<PlaceableObjectsBasket>();
      tray->placeableObjectsContainer = holder;
      tray->highlight = glow;
      trays.push_back(tray);
    }
    auto* r = row->AddComponent<PlaceableObjectsBasketsParent>();
    r->sensitivity = kSensitivity;
    r->_space = kSpace;
    // Must name the trays' own layer, or presses would find no tray to select.
    r->placeableObjectsBasketMask = engine::LayerMask::Of(kTrayLayer);
    // The trays' references and the row's sensitivity, spacing and mask are all assigned before
    // this call, so the first frame already runs with them.
    world.FinishBuild(*row);
    Frame();
    return r;
  }

  // Puts the screen state on GAME. The frame has to run before the assignment: done the other way
  // round, the manager's first frame would put the state back to MENU and the row would stay
  // frozen.
  void EnterGame() {
    Add<UIManager>("UI");
    Frame();  // the manager's first frame sets MENU
    UIManager::gameState = UIManager::GameState::GAME;
  }

  glm::vec2 ScreenOf(const engine::Component* c) const {
    const glm::vec3 p = camera->WorldToScreenPoint(c->transform().position());
    return {p.x, p.y};
  }
  // A press of `seconds` (from the frame it goes down to the frame it is
  // lifted) at a screen point.
  void Press(glm::vec2 at, float seconds) {
    input.SetPointer(true, at);
    Frame();
    // Lifted at the same point it went down, so the press has no finger travel that could count as
    // a drag.
    input.SetPointer(false, at);
    // The whole press length goes into this one frame: the pointer is seen down in the frame
    // before and up in this one, `seconds` later.
    Frame(seconds);
  }
  // Holds for 0.1 s, well inside the 0.2 s limit for a tap. The point is computed from the tray's
  // current position, so tapping still hits after the row has slid or the tray has risen.
  void Tap(const PlaceableObjectsBasket* tray) {
    Press(ScreenOf(tray), 0.1f);
    Frames(60);  // lets lifts and the row's slide finish
  }
  // Moves in two equal steps through the midpoint while held, then lifts at the end point so that
  // the release adds no travel.
  void Drag(glm::vec2 from, glm::vec2 to) {
    input.SetPointer(true, from);
    Frame();
    input.SetPointer(true, (from + to) * 0.5f);
    Frame();
    input.SetPointer(true, to);
    Frame();
    input.SetPointer(false, to);
    Frame();
    // Closing 5 % of the gap per frame leaves 0.95^240, about 0.0000045 of it. Even an 8 unit
    // slide is then within 0.00004 of its target, inside the 0.001 tolerance used by the scroll
    // test.
    Frames(240);  // the 5 % approach converges
  }
  float RowX(const PlaceableObjectsBasketsParent* r) const { return r->transform().position().x; }
  float Width() const { return static_cast<float>(world.screenSize().x); }

  // In row order, the first tray at index 0. Later trays lie towards negative x, which is why the
  // row's x grows when it moves on to them.
  std::vector<PlaceableObjectsBasket*> trays;
};

// --- completion ---

TEST_F(CarouselTest, TrayShareFollowsItemsSetAndRemoved) {
  auto* lm = Add<LevelManager>("Levels");
  Frame();
  std::vector<float> reported;
  // Subscribed before the row is built, so a report raised by building it would also land in the
  // list and fail the exact comparison at the end.
  Listen(lm->onPercentCompleteChange, [&](float p) { reported.push_back(p); });
  MakeRow({4});
  Basket* b = MakeBasket({.position = {0.f, 0.f, 5.f}});
  Use(b, trays[0]);
  EXPECT_EQ(trays[0]->initialPlaceableObjectsCount, 4);

  PlaceAt(b, 0, 0);
  Settle();
  EXPECT_FLOAT_EQ(trays[0]->GetCompletionPercent(), 0.25f);
  b->StartShakingObjects();
  NewStroke();
  RemoveAt(b, 0, 0);
  // The share is measured against the initial count of 4: one item set gives 1/4, and taking it
  // back gives 0/4.
  EXPECT_FLOAT_EQ(trays[0]->GetCompletionPercent(), 0.f);
  EXPECT_EQ(reported, (std::vector<float>{0.25f, 0.f}));
}

TEST_F(CarouselTest, EveryTrayCountsEquallyWhateverItsSize) {
  auto* lm = Add<LevelManager>("Levels");
  Frame();
  std::vector<float> reported;
  Listen(lm->onPercentCompleteChange, [&](float p) { reported.push_back(p); });
  MakeRow({2, 10});
  Basket* b = MakeBasket({.position = {0.f, 0.f, 5.f}});
  Use(b, trays[0]);
  PlaceAt(b, 0, 0);
  NewStroke();
  PlaceAt(b, 1, 0);
  // The small tray empty and the big one untouched make half the level.
  EXPECT_EQ(reported, (std::vector<float>{0.25f, 0.5f}));
  // One of two items gives (1/2 + 0) / 2 = 0.25, both give (1 + 0) / 2 = 0.5. Counting items
  // instead would give 1/12 and 2/12. Half the level already earns the second star.
  EXPECT_EQ(lm->starInGame, 2);
  EXPECT_FALSE(lm->isComplete);
}

// Shares that are not exact in binary (thirds) still meet the star
// thresholds exactly: 1/3 + 2/3 over two trays is half the level, over four a
// quarter, where a single-precision sum falls just short.
struct ShareCase {
  // Also the suffix of the generated test name, so it must be unique in its suite and hold no
  // spaces or punctuation.
  const char* name;
  std::vector<int> trays;          // items per tray
  std::vector<int> placedPerTray;  // items set from each
  float percent;
  int stars;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages.
void PrintTo(const ShareCase& c, std::ostream* os) {
  *os << c.name;
}
class ExactShareTest : public CarouselTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ExactShareTest, ThirdsMakeExactHalvesAndQuarters) {
  const ShareCase& c = GetParam();
  auto* lm = Add<LevelManager>("Levels");
  Frame();
  // No share can be negative, so a missing report cannot pass for a result.
  float last = -1.f;
  Listen(lm->onPercentCompleteChange, [&](float p) { last = p; });
  MakeRow(c.trays);
  // Sixteen cells, while the largest case sets 5 + 2 = 7 items, so each item gets a cell of its
  // own. Cell 5, for example, is column 1, row 1.
  Basket* b = MakeBasket({.width = 4, .depth = 4, .position = {0.f, 0.f, 5.f}});
  int cell = 0;
  for (size_t t = 0; t < c.trays.size(); ++t) {
    Use(b, trays[t]);
    for (int i = 0; i < c.placedPerTray[t]; ++i, ++cell) {
      NewStroke();
      PlaceAt(b, cell % 4, cell / 4);
    }
  }
  // Compared with EXPECT_EQ on purpose: EXPECT_FLOAT_EQ tolerates a few units in the last place
  // and would accept a sum that falls just short of a star threshold.
  EXPECT_EQ(last, c.percent);
  EXPECT_EQ(lm->starInGame, c.stars);
}

// Worked shares: (1/3 + 2/3) / 2 = 0.5, (1/3 + 2/3 + 0 + 0) / 4 = 0.25, (5/6 + 2/3) / 2 = 0.75 and
// (1/3 + 1/3) / 2 = 1/3. The third case shows that 0.75 still earns two stars.
INSTANTIATE_TEST_SUITE_P(
    Carousel, ExactShareTest,
    ::testing::Values(ShareCase{"ThirdAndTwoThirdsOfTwo", {3, 3}, {1, 2}, 0.5f, 2},
                      ShareCase{"ThirdAndTwoThirdsOfFour", {3, 3, 3, 3}, {1, 2, 0, 0}, 0.25f, 1},
                      ShareCase{"SixthsAndThirds", {6, 3}, {5, 2}, 0.75f, 2},
                      ShareCase{"JustUnderHalf", {3, 3}, {1, 1}, 1.f / 3.f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- tap selection ---

struct PressCase {
  const char* name;
  float seconds;
  bool selects;
};
void PrintTo(const PressCase& c, std::ostream* os) {
  *os << c.name;
}
class TapTimingTest : public CarouselTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(TapTimingTest, ShortPressSelectsTheTray) {
  auto* row = MakeRow({3, 3});
  EnterGame();
  std::vector<PlaceableObjectsBasket*> selected;
  Listen(PlaceableObjectsBasketsParent::onPlaceableObjectsBasketSelected,
         [&](PlaceableObjectsBasket* t) { selected.push_back(t); });
  // Uses Press directly because Tap has a fixed length.
  Press(ScreenOf(trays[0]), GetParam().seconds);
  EXPECT_EQ(row->currentBasket.get() == trays[0], GetParam().selects);
  EXPECT_EQ(selected.size(), GetParam().selects ? 1u : 0u);
  EXPECT_EQ(row->potentialSelectedBasket.get() == trays[0], GetParam().selects);
}

// The limit is inclusive: 0.2 s still selects, 0.21 s does not.
INSTANTIATE_TEST_SUITE_P(Carousel, TapTimingTest,
                         ::testing::Values(PressCase{"ExactlyThreshold", 0.2f, true},
                                           PressCase{"JustOver", 0.21f, false},
                                           PressCase{"Long", 1.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarouselTest, AReleaseWhosePressMissedTheTraysIsNoTapEvenAtTheStart) {
  // The press length of a release after a tap without a new press on a tray
  // counts from the tap's length: in the first 0.2 s of a run a stroke over a
  // basket right after the tap passed for a second tap and deselected.
  auto* row = MakeRow({3, 3});
  EnterGame();
  ASSERT_LT(world.time().time(), 0.15);
  Press(ScreenOf(trays[0]), 0.05f);
  ASSERT_EQ(row->currentBasket.get(), trays[0]);
  const glm::vec2 aboveTheRow{Width() * 0.5f, static_cast<float>(world.screenSize().y) * 0.9f};
  Press(aboveTheRow, 1.f / 60.f);
  EXPECT_EQ(row->currentBasket.get(), trays[0]);
  EXPECT_EQ(row->potentialSelectedBasket.get(), nullptr);
  // A real second tap still deselects.
  Press(ScreenOf(trays[0]), 0.05f);
  EXPECT_EQ(row->currentBasket.get(), nullptr);
}

TEST_F(CarouselTest, SelectingSwitchingAndDeselectingTrays) {
  Add<GameManager>("GM");
  auto* row = MakeRow({3, 3, 3});
  Basket* b = MakeBasket({.position = {0.f, 0.f, 5.f}});
  // Set directly instead of by picking, so strokes at the end of the test have a basket to aim at.
  rc->currentBasket = b;
  EnterGame();
  std::vector<std::string> events;
  Listen(PlaceableObjectsBasketsParent::onPlaceableObjectsBasketSelected,
         [&](PlaceableObjectsBasket* t) { events.push_back("selected " + t->gameObject().name()); });
  Listen(PlaceableObjectsBasketsParent::onPlaceableObjectsBasketDeSelected,
         [&] { events.push_back("deselected"); });
  PlaceableObjectsBasket* a = trays[0];
  PlaceableObjectsBasket* bTray = trays[1];

  Tap(a);
  EXPECT_EQ(rc->currentPlaceableObjectsBasket.get(), a);
  EXPECT_TRUE(a->highlight->activeSelf());
  EXPECT_FLOAT_EQ(a->transform().localPosition().y, 2.f);
  EXPECT_NEAR(a->transform().eulerAngles().x, 30.f, 1e-3f);
  // The first tray already stands at x 0, so selecting it lifts and tilts it without sliding the
  // row.
  EXPECT_NEAR(RowX(row), 0.f, 1e-4f);

  Tap(bTray);
  EXPECT_EQ(rc->currentPlaceableObjectsBasket.get(), bTray);
  EXPECT_FALSE(a->highlight->activeSelf());
  EXPECT_TRUE(bTray->highlight->activeSelf());
  EXPECT_FLOAT_EQ(a->transform().localPosition().y, 0.f);
  EXPECT_NEAR(a->transform().eulerAngles().x, 0.f, 1e-3f);
  EXPECT_FLOAT_EQ(bTray->transform().localPosition().y, 2.f);
  // B now stands where the first tray stood.
  EXPECT_NEAR(RowX(row), kSpace, 1e-3f);
  EXPECT_NEAR(bTray->transform().position().x, 0.f, 1e-3f);
  EXPECT_EQ(haptics.mediumImpacts(), 2);  // one per lift, none on lowering

  Tap(bTray);
  EXPECT_EQ(row->currentBasket.get(), nullptr);
  EXPECT_EQ(rc->currentPlaceableObjectsBasket.get(), nullptr);
  EXPECT_FLOAT_EQ(bTray->transform().localPosition().y, 0.f);
  // Switching from one tray to another raises just the new selection; the deselect event comes
  // when the selected tray is tapped again.
  EXPECT_EQ(events, (std::vector<std::string>{"selected Tray0", "selected Tray1", "deselected"}));

  // With no tray selected, strokes over the basket place nothing.
  PlaceAt(b, 0, 0);
  EXPECT_EQ(Heights(b), std::vector<int>(9, 0));
  EXPECT_EQ(bTray->placeableObjectsContainer->transform().childCount(), 3);
}

// The selected tray lies down once its last item is set (lifted it would show
// its empty underside) and rises again when a removed item comes back; it
// stays the selected tray throughout.
TEST_F(CarouselTest, EmptiedTrayLiesDownUntilAnItemComesBack) {
  MakeRow({2, 3});
  Basket* b = MakeBasket({.position = {0.f, 0.f, 5.f}});
  rc->currentBasket = b;
  EnterGame();
  int deselected = 0;
  Listen(PlaceableObjectsBasketsParent::onPlaceableObjectsBasketDeSelected, [&] { ++deselected; });
  Tap(trays[0]);
  ASSERT_EQ(rc->currentPlaceableObjectsBasket.get(), trays[0]);
  PlaceAt(b, 0, 0);
  Frames(30);
  EXPECT_FLOAT_EQ(trays[0]->transform().localPosition().y, 2.f) << "one item left: still up";
  NewStroke();
  PlaceAt(b, 1, 0);
  Frames(30);
  EXPECT_FLOAT_EQ(trays[0]->transform().localPosition().y, 0.f);
  EXPECT_NEAR(trays[0]->transform().eulerAngles().x, 0.f, 1e-3f);
  // Lying down is purely a change of pose: selection and highlight stay, and no deselect event is
  // raised.
  EXPECT_EQ(rc->currentPlaceableObjectsBasket.get(), trays[0]);
  EXPECT_TRUE(trays[0]->highlight->activeSelf());
  EXPECT_EQ(deselected, 0);

  Settle();
  b->StartShakingObjects();
  NewStroke();
  RemoveAt(b, 1, 0);
  Frames(30);
  EXPECT_FLOAT_EQ(trays[0]->transform().localPosition().y, 2.f);
  EXPECT_NEAR(trays[0]->transform().eulerAngles().x, 30.f, 1e-3f);
}

struct KindCase {
  const char* name;
  LevelManager::LevelType kind;
  float tilt;
};
void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}
class TiltTest : public CarouselTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TiltTest, TraysRiseOnEveryKindButTiltOnlyOutsideBonusLevels) {
  auto* lm = Add<LevelManager>("Levels");
  Frame();
  // Set after the manager's first frame and before the tap, so the lift sees this kind.
  lm->levelType = GetParam().kind;
  MakeRow({2});
  EnterGame();
  Tap(trays[0]);
  EXPECT_FLOAT_EQ(trays[0]->transform().localPosition().y, 2.f);
  EXPECT_NEAR(trays[0]->transform().eulerAngles().x, GetParam().tilt, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Carousel, TiltTest,
                         ::testing::Values(KindCase{"Normal", LevelManager::LevelType::Nomal, 30.f},
                                           KindCase{"Bonus", LevelManager::LevelType::Bonus, 0.f},
                                           KindCase{"Special", LevelManager::LevelType::Special, 30.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- scrolling ---

struct DragCase {
  const char* name;
  int trays;
  float startY;  // pixels from the bottom
  float endY;
  // Negative values move the finger right. Travel times the sensitivity of 8 gives the row's shift
  // in units.
  float travel;  // screen widths the finger moves left
  float expectedX;
};
void PrintTo(const DragCase& c, std::ostream* os) {
  *os << c.name;
}
class ScrollTest : public CarouselTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ScrollTest, RowStepsToWholeTraysWithinItsEnds) {
  const DragCase& c = GetParam();
  auto* row = MakeRow(std::vector<int>(static_cast<size_t>(c.trays), 1));
  EnterGame();
  // Starting right of centre leaves room for the leftward half-width drags to stay on the screen.
  const float x0 = 0.75f * Width();
  Drag({x0, c.startY}, {x0 - c.travel * Width(), c.endY});
  EXPECT_NEAR(RowX(row), c.expectedX, 1e-3f);
  // The target is checked far more tightly than the position, because the row itself is still
  // approaching it.
  EXPECT_NEAR(row->targetPosition.x, c.expectedX, 1e-6f);
  EXPECT_FALSE(row->scrolling);
}

// Half a width is 0.5 * 8 = 4 units, one tray. At 0.45 it is 3.6 units, and the unfinished tray is
// dropped, giving 0. Two widths make 16, held at 8, the last of three trays. The height test looks
// at where the finger goes down: 639 scrolls and 640 does not, wherever the drag ends.
INSTANTIATE_TEST_SUITE_P(Carousel, ScrollTest,
                         ::testing::Values(DragCase{"OneTray", 1, 100.f, 100.f, 0.5f, 0.f},
                                           DragCase{"HalfWidthIsOneTray", 3, 100.f, 100.f, 0.5f, 4.f},
                                           DragCase{"PartTrayRoundsToFirst", 3, 100.f, 100.f, 0.45f, 0.f},
                                           DragCase{"ClampedAtLast", 3, 100.f, 100.f, 2.f, 8.f},
                                           DragCase{"ClampedAtFirst", 3, 100.f, 100.f, -0.5f, 0.f},
                                           DragCase{"FingerMayLeaveTheBottom", 3, 100.f, 1800.f, 0.5f, 4.f},
                                           DragCase{"JustBelowOneThird", 3, 639.f, 639.f, 0.5f, 4.f},
                                           DragCase{"AtOneThird", 3, 640.f, 100.f, 0.5f, 0.f},
                                           DragCase{"TopOfScreen", 3, 1800.f, 100.f, 0.5f, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the screen state gate ---

struct GateCase {
  const char* name;
  // When false no UIManager exists, and the row must stay frozen even though the state reads GAME.
  bool withManager;
  UIManager::GameState state;
};
void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.name;
}
class ScreenGateTest : public CarouselTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ScreenGateTest, RowIsFrozenOutsideTheGameScreen) {
  auto* row = MakeRow({2, 2, 2});
  if (GetParam().withManager) EnterGame();
  UIManager::gameState = GetParam().state;
  row->transform().setPosition({1.f, 0.f, -6.f});  // off its target: the approach would move it
  Press(ScreenOf(trays[0]), 0.1f);
  const float x0 = 0.75f * Width();
  Drag({x0, 100.f}, {x0 - 0.5f * Width(), 100.f});
  // Still at 1: neither pulled back to its target at 0 nor scrolled to 4, where this same drag
  // takes a three-tray row on the game screen.
  EXPECT_FLOAT_EQ(RowX(row), 1.f);
  EXPECT_EQ(row->currentBasket.get(), nullptr);
  EXPECT_FLOAT_EQ(trays[0]->transform().localPosition().y, 0.f);
}

INSTANTIATE_TEST_SUITE_P(Carousel, ScreenGateTest,
                         ::testing::Values(GateCase{"Menu", true, UIManager::GameState::MENU},
                                           GateCase{"LevelComplete", true,
                                                    UIManager::GameState::LEVELCOMPLETE},
                                           GateCase{"Settings", true, UIManager::GameState::SETTINGS},
                                           GateCase{"NoManager", false, UIManager::GameState::GAME}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::testing
