// Placing and removing through the pointer: pivots, the height limit, one
// layer per stroke, removal of the top item only, the line effect, the order
// of effects, and the cell-height invariant under random play.
#include <algorithm>
#include <random>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/flow/game_manager.h"
#include "game/flow/tutorial.h"
#include "game/screens/ui_ingame.h"
#include "game/services/audio_controller.h"
#include "tests/game/puzzle/puzzle_scene.h"

namespace game::testing {
namespace {

// Plays the basket through the pointer and checks cell heights, item positions, events and the
// state of the HUD. A typical test builds a basket and a tray, binds them with Use, then aims at a
// cell and asks the controller to place or remove. The controller's per-stroke lists are shared
// state: a cell used once is closed until NewStroke clears them. Removal further needs a wobbling
// item with its full collider, hence the calls to Settle and StartShakingObjects in between.
class PlacementTest : public PuzzleScene {
 protected:
  // A HUD with a remove button and a warning, both hidden.
  UIIngame* MakeHud() {
    // Since both parts start inactive, a test that finds one active later knows that the code
    // under test showed it.
    engine::GameObject* o = world.CreateObjectForBuild("HUD");
    auto* remove = world.CreateObjectForBuild("Remove", &o->transform())->AddComponent<engine::Button>();
    remove->gameObject().SetActive(false);
    engine::GameObject* warning = world.CreateObjectForBuild("Warning", &o->transform());
    warning->SetActive(false);
    auto* hud = o->AddComponent<UIIngame>();
    hud->btnReverse = remove;
    hud->_warning = warning;
    world.FinishBuild(*o);
    return hud;
  }
  bool RemoveShown(UIIngame* hud) { return hud->btnReverse->gameObject().activeSelf(); }

  // Audio with a pool of long clips per kind, so plays can be counted.
  AudioController* MakeAudio() {
    // Clips of 60 seconds are still playing when a test counts them, so the number of playing
    // sources stands for the number of plays so far.
    return Build<AudioController>("Audio", [](AudioController& a) {
      for (int k = 0; k < 8; ++k)
        a.soundNews.push_back(
            Sound{4, std::make_shared<engine::AudioClip>("clip" + std::to_string(k), 60.f), {}});
    });
  }
  // The enum value is the index into the sound lists. Entries without a source are skipped.
  static int Playing(AudioController* a, SoundKind kind) {
    const auto& pool = a->listSounds[static_cast<size_t>(kind)];
    return static_cast<int>(std::count_if(pool.begin(), pool.end(),
                                          [](const Sound& s) { return s.source && s.source->isPlaying(); }));
  }
};

TEST_F(PlacementTest, OneCellItemStandsOnTheTouchedCell) {
  Basket* b = MakeBasket({.width = 4, .depth = 3});
  PlaceableObjectsBasket* tray = MakeTray({{1, 1, 1}});
  Use(b, tray);
  PlaceableObject* item = ItemOf(tray, 0);
  PlaceAt(b, 2, 1);
  ASSERT_TRUE(item->IsSet());
  EXPECT_EQ(&item->transform().parent()->gameObject(), b->placeableObjectsParent.get());
  const glm::vec3 cell = b->GetGridElementWorldPosition(b->GetGrid(2, 1));
  EXPECT_NEAR(glm::distance(item->transform().position(), cell), 0.f, 1e-4f);
  std::vector<int> expected(12, 0);
  // Heights walks x in the outer loop and z in the inner one, so cell (2, 1) in a basket 3 deep
  // has index 2 * 3 + 1 = 7.
  expected[2 * 3 + 1] = 1;
  EXPECT_EQ(Heights(b), expected);
  // The value is the item's top, not its base: a one-high item on the floor gives 1.
  EXPECT_EQ(item->GetCurrentYInBastket(), 1);
  EXPECT_EQ(tray->GetPlaceableObject(), nullptr);
}

// Scale 0.5 separates the two possible readings of height: a rise of 2 height units must be 2
// world units, where a scaled rise would be 1. The offset and the yaw make sure the pivot is
// worked out in world space.
TEST_F(PlacementTest, PivotRisesOneWorldUnitPerHeightUnitWhateverTheScale) {
  Basket* b = MakeBasket({.width = 4, .depth = 1, .position = {0.f, 1.f, 0.f}, .yaw = 30.f, .scale = 0.5f});
  PlaceableObjectsBasket* tray = MakeTray({{1, 2, 1}, {2, 1, 1}});
  Use(b, tray);
  PlaceAt(b, 1, 0);
  NewStroke();
  // The first item raised only cell 1. Levelling cell 2 by hand gives the two-wide item an even
  // base.
  b->GetGrid(2, 0).height = 2;  // a flat step of height 2 under cells 1 and 2
  PlaceAt(b, 1, 0);
  ASSERT_EQ(tray->GetPlaceableObject(), nullptr);
  // Items are appended to the basket's holder, so child 1 is the second one placed.
  PlaceableObject* second =
      b->placeableObjectsParent->transform().GetChild(1)->gameObject().GetComponent<PlaceableObject>();
  // A two-wide item has its pivot between its cells, so the expected point is the mean of both
  // cell positions.
  const glm::vec3 mid =
      (b->GetGridElementWorldPosition(b->GetGrid(1, 0)) + b->GetGridElementWorldPosition(b->GetGrid(2, 0))) /
      2.f;
  EXPECT_NEAR(glm::distance(second->transform().position(), mid + glm::vec3(0.f, 2.f, 0.f)), 0.f, 1e-4f);
  // Base 2 plus item height 1.
  EXPECT_EQ(second->GetCurrentYInBastket(), 3);
  EXPECT_EQ(Heights(b), (std::vector<int>{0, 3, 3, 0}));
}

struct LimitCase {
  const char* name;
  int base, itemHeight, basketHeight;
  bool placed;
};
class HeightLimitTest : public PlacementTest, public ::testing::WithParamInterface<LimitCase> {};

// Placement is allowed while base plus item height stays within the basket height: 3 + 2 = 5 fits
// into 5, 4 + 2 = 6 does not, and an item of 6 fails even on the floor.
TEST_P(HeightLimitTest, StackMayReachTheBasketHeightButNotExceedIt) {
  const LimitCase& c = GetParam();
  UIIngame* hud = MakeHud();
  Basket* b = MakeBasket({.width = 2, .depth = 1, .height = c.basketHeight});
  PlaceableObjectsBasket* tray = MakeTray({{1, c.itemHeight, 1}});
  Use(b, tray);
  // Writing the height directly stands for a stack of that size without having to place it.
  b->GetGrid(0, 0).height = c.base;
  PlaceableObject* item = ItemOf(tray, 0);
  PlaceAt(b, 0, 0);
  EXPECT_EQ(item->IsSet(), c.placed);
  EXPECT_EQ(b->GetGrid(0, 0).height, c.placed ? c.base + c.itemHeight : c.base);
  EXPECT_EQ(hud->_warning->activeSelf(), !c.placed);
  // A refused placement must not use up the cell, or the rest of the stroke would skip it.
  EXPECT_EQ(rc->usedGridElements.empty(), !c.placed);
}

INSTANTIATE_TEST_SUITE_P(Puzzle, HeightLimitTest,
                         ::testing::Values(LimitCase{"ReachesExactly", 3, 2, 5, true},
                                           LimitCase{"Exceeds", 4, 2, 5, false},
                                           LimitCase{"TallerThanBasket", 0, 6, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first stroke tries four placements and two succeed, because a cell already used in the
// stroke is refused. The new stroke then opens cell 0 for a second layer.
TEST_F(PlacementTest, StrokeLaysOneLayerPerCell) {
  Basket* b = MakeBasket({.width = 3, .depth = 1});
  PlaceableObjectsBasket* tray = MakeTray({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  Use(b, tray);
  PlaceAt(b, 0, 0);
  PlaceAt(b, 0, 0);  // the finger rests
  PlaceAt(b, 1, 0);
  PlaceAt(b, 0, 0);  // dragged back over a cell of this stroke
  EXPECT_EQ(Heights(b), (std::vector<int>{1, 1, 0}));
  NewStroke();
  PlaceAt(b, 0, 0);
  EXPECT_EQ(Heights(b), (std::vector<int>{2, 1, 0}));
  // Three of the four items have left the holder, so the one still free has moved to index 0.
  EXPECT_EQ(ItemOf(tray, 0), tray->GetPlaceableObject());
  EXPECT_EQ(b->placeableObjectsParent->transform()
                .GetChild(2)
                ->gameObject()
                .GetComponent<PlaceableObject>()
                ->GetCurrentYInBastket(),
            2);
}

// Takes away the tray, then the basket, then the hit on the basket, and expects each attempt to
// end quietly. The last check covers all three, since the single item would be set if one of them
// had gone through.
TEST_F(PlacementTest, NothingHappensWithoutTrayBasketOrFreeItem) {
  Basket* b = MakeBasket({.width = 2, .depth = 1});
  PlaceableObjectsBasket* tray = MakeTray({{1, 1, 1}});
  Use(b, nullptr);
  PlaceAt(b, 0, 0);
  Use(nullptr, tray);
  PlaceAt(b, 0, 0);
  EXPECT_EQ(Heights(b), (std::vector<int>{0, 0}));
  Use(b, tray);
  PointAt({0.f, 0.f, 50.f});  // beside the basket
  rc->TryPlacingObject();
  EXPECT_FALSE(ItemOf(tray, 0)->IsSet());
}

TEST_F(PlacementTest, OnlyTheTopWobblingItemComesOutOncePerStroke) {
  Basket* b = MakeBasket({.width = 3, .depth = 1});
  PlaceableObjectsBasket* tray = MakeTray({{2, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  Use(b, tray);
  // Kept from before the placement, as the item's index in the tray is gone once it is set.
  PlaceableObject* wide = ItemOf(tray, 0);
  PlaceAt(b, 0, 0);  // wide item on cells 0 and 1
  NewStroke();
  PlaceAt(b, 0, 0);  // small item on top of cell 0
  // The removal ray needs the full colliders that the items have after the pop-in.
  Settle();
  ASSERT_EQ(Heights(b), (std::vector<int>{2, 1, 0}));

  NewStroke();
  // The stroke is new, so the missing wobble is what stops this removal, not a used cell.
  RemoveAt(b, 0, 0);  // not wobbling
  EXPECT_EQ(Heights(b), (std::vector<int>{2, 1, 0}));

  b->StartShakingObjects();
  // Cell 1 shows the wide item on top, but on cell 0 the small one still rests on it. An item has
  // to be the top one on each of its cells to come out.
  RemoveAt(b, 1, 0);  // the wide item carries the small one
  EXPECT_TRUE(wide->IsSet());
  // The refused attempt just before did not use up cell 0, so the small item can leave in the same
  // stroke.
  RemoveAt(b, 0, 0);
  EXPECT_EQ(Heights(b), (std::vector<int>{1, 1, 0}));
  RemoveAt(b, 0, 0);  // same stroke: the wide item's cell 0 was used
  EXPECT_TRUE(wide->IsSet());
  NewStroke();
  // Reaching the wide item through cell 1 lowers both of its cells, from {1, 1, 0} to {0, 0, 0}.
  RemoveAt(b, 1, 0);
  EXPECT_FALSE(wide->IsSet());
  EXPECT_EQ(Heights(b), (std::vector<int>{0, 0, 0}));
}

struct EmptyCase {
  const char* name;
  int tokens;
  PlacingState after;
};
class LastRemovalTest : public PlacementTest, public ::testing::WithParamInterface<EmptyCase> {};

// Two items make the difference visible: the first removal leaves the basket occupied and the
// state unchanged, and the second empties it. With 2 tokens one is left after entering the state,
// so the controller returns to filling; with 1 none is left and it stays in removing.
TEST_P(LastRemovalTest, EmptyBasketHidesRemoveButtonAndLeavesRemovingWhileATokenIsLeft) {
  auto* gm = Add<GameManager>("GM");
  UIIngame* hud = MakeHud();
  Basket* b = MakeBasket({.width = 2, .depth = 1});
  PlaceableObjectsBasket* tray = MakeTray({{1, 1, 1}, {1, 1, 1}});
  Use(b, tray);
  PlaceAt(b, 0, 0);
  PlaceAt(b, 1, 0);
  Settle();
  gm->numRemoveObject = GetParam().tokens;
  rc->SetRemovingState();  // spends one
  // The placements above used both cells in this same stroke, so they must be released before
  // removal can reach them.
  NewStroke();
  RemoveAt(b, 0, 0);
  // Spending the last token already took the remove button away.
  EXPECT_EQ(RemoveShown(hud), GetParam().tokens > 1);
  EXPECT_EQ(rc->placingState, PlacingState::Removing);
  RemoveAt(b, 1, 0);
  EXPECT_FALSE(RemoveShown(hud));
  EXPECT_EQ(rc->placingState, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Puzzle, LastRemovalTest,
                         ::testing::Values(EmptyCase{"TokenLeft", 2, PlacingState::Filling},
                                           EmptyCase{"NoTokenLeft", 1, PlacingState::Removing}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected counts are running totals, one for each cell of the stroke: {0, 0, 1} means that
// the third placement fired the effect.
struct LineCase {
  const char* name;
  int width, depth;
  float yaw;
  std::vector<glm::ivec2> cells;  // one stroke, in order
  std::vector<int> firedAfterEach;
};
class LineEffectTest : public PlacementTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineEffectTest, LineAcrossTheBasketFires) {
  const LineCase& c = GetParam();
  Basket* b = MakeBasket({.width = c.width, .depth = c.depth, .yaw = c.yaw});
  // Each placement takes one item from the tray, so there is a one-cell item for each cell of the
  // stroke.
  PlaceableObjectsBasket* tray = MakeTray(std::vector<glm::ivec3>(c.cells.size(), {1, 1, 1}));
  Use(b, tray);
  int fired = 0;
  Listen<>(ObjectRaycaster::onActiceGutChop, [&] { ++fired; });
  std::vector<int> firedAfterEach;
  for (glm::ivec2 cell : c.cells) {
    PlaceAt(b, cell.x, cell.y);
    firedAfterEach.push_back(fired);
  }
  EXPECT_EQ(firedAfterEach, c.firedAfterEach);
  // Firing restarts the line but not the stroke: the cells stay used, so they cannot take a second
  // layer.
  EXPECT_EQ(rc->usedGridElements.size(), c.cells.size());
}

// A line has to span the basket along a world axis, so a quarter turn still fires and a turn of 30
// degrees does not. In a basket one deep, two neighbouring cells are enough. After a line fires,
// the next one needs three cells of its own, and a bent stroke fires nothing even though it
// reaches from side to side.
INSTANTIATE_TEST_SUITE_P(
    Puzzle, LineEffectTest,
    ::testing::Values(LineCase{"ThreeAcross", 3, 3, 0.f, {{0, 0}, {1, 0}, {2, 0}}, {0, 0, 1}},
                      LineCase{"TwoOfThree", 3, 3, 0.f, {{0, 0}, {1, 0}}, {0, 0}},
                      LineCase{"ColumnAcross", 3, 3, 0.f, {{1, 2}, {1, 1}, {1, 0}}, {0, 0, 1}},
                      LineCase{"TurnedBasket", 3, 3, 30.f, {{0, 0}, {1, 0}, {2, 0}}, {0, 0, 0}},
                      LineCase{"QuarterTurnStillALine", 3, 3, 90.f, {{0, 0}, {1, 0}, {2, 0}}, {0, 0, 1}},
                      LineCase{"OneDeep", 3, 1, 0.f, {{0, 0}, {1, 0}}, {0, 1}},
                      LineCase{"SecondLineCountsAfresh",
                               3,
                               3,
                               0.f,
                               {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}},
                               {0, 0, 1, 1, 1, 2}},
                      LineCase{"BentStroke", 3, 3, 0.f, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The listeners record the state at the moment of each event, which pins down what has already
// happened by then and what is still to come.
TEST_F(PlacementTest, PlacementEffectsRunInOrder) {
  Add<GameManager>("GM");
  AudioController* audio = MakeAudio();
  UIIngame* hud = MakeHud();
  auto* tutorial = Add<Tutorial>("Tutorial");
  Basket* b = MakeBasket({.width = 2, .depth = 1});
  PlaceableObjectsBasket* tray = MakeTray({{1, 1, 1}, {1, 1, 1}});
  Use(b, tray);
  Frame();
  PlaceableObject* first = ItemOf(tray, 0);
  // A first placement gives one sort sound and one haptic as a baseline, so the counts of 2 below
  // show exactly one more of each.
  PlaceAt(b, 0, 0);
  // The wobble, the hidden button and the tutorial step are put in a state that the next placement
  // has to change, so each change shows up in the log.
  b->StartShakingObjects();
  hud->ActiveRemoveBtn(false);
  tutorial->tutorialIndex = 2;

  std::vector<std::string> log;
  auto snapshot = [&](const char* what) {
    log.push_back(fmt::format("{} sort={} haptic={} tutorial={} heights={},{} bonus={} remove={} wobble={}",
                              what, Playing(audio, SoundKind::sort), haptics.mediumImpacts(),
                              tutorial->tutorialIndex, b->GetGrid(0, 0).height, b->GetGrid(1, 0).height,
                              Playing(audio, SoundKind::bonus), RemoveShown(hud), first->isShaking));
  };
  Listen<>(ObjectRaycaster::onActiceGutChop, [&] { snapshot("line"); });
  Listen<>(ObjectRaycaster::onPlaceableObjectSet, [&] { snapshot("set"); });
  PlaceAt(b, 1, 0);  // completes the one-deep row
  snapshot("after");
  // Sound, haptic, tutorial step and cell heights are done before the line event. The bonus sound
  // starts between the line event and the set event. The remove button appears and the wobble
  // stops after both.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "line sort=2 haptic=2 tutorial=3 heights=1,1 bonus=0 remove=false wobble=true",
                     "set sort=2 haptic=2 tutorial=3 heights=1,1 bonus=1 remove=false wobble=true",
                     "after sort=2 haptic=2 tutorial=3 heights=1,1 bonus=1 remove=true wobble=false",
                 }));
}

TEST_F(PlacementTest, RemovalEffectsRunInOrder) {
  auto* gm = Add<GameManager>("GM");
  UIIngame* hud = MakeHud();
  auto* tutorial = Add<Tutorial>("Tutorial");
  Basket* b = MakeBasket({.width = 2, .depth = 1});
  // With height 2, a removal that lowered the cell by one layer instead of by the item's height
  // would leave 1 in the log.
  PlaceableObjectsBasket* tray = MakeTray({{1, 2, 1}});
  Use(b, tray);
  Frame();
  PlaceAt(b, 0, 0);
  Settle();
  rc->SetRemovingState();
  // Set after entering the removing state, so that the step from 4 to 5 in the log belongs to the
  // removal.
  tutorial->tutorialIndex = 4;
  tutorial->isComplete = false;
  PlaceableObject* item =
      b->placeableObjectsParent->transform().GetChild(0)->gameObject().GetComponent<PlaceableObject>();

  std::vector<std::string> log;
  auto snapshot = [&](const char* what) {
    log.push_back(fmt::format("{} height={} inTray={} tutorial={} complete={} remove={}", what,
                              b->GetGrid(0, 0).height,
                              item->transform().parent() == &tray->placeableObjectsContainer->transform(),
                              tutorial->tutorialIndex, tutorial->isComplete, RemoveShown(hud)));
  };
  Listen<>(ObjectRaycaster::onPlaceableObjectRemoved, [&] { snapshot("removed"); });
  Listen<>(GameManager::onRemovePlaceableObjectButtonClicked, [&] { snapshot("request"); });
  NewStroke();
  RemoveAt(b, 0, 0);
  // By the removed event the item is back in the tray and the cell is lowered. The tutorial step
  // and the hiding of the button come after it, but before the request event.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "removed height=0 inTray=true tutorial=4 complete=false remove=true",
                     "request height=0 inTray=true tutorial=5 complete=true remove=false",
                 }));
  EXPECT_EQ(gm->numRemoveObject, 4);
}

// Random placements and removals keep every cell's height equal to the sum of
// the heights of the items on it, with the top item's top at that height.
TEST_F(PlacementTest, CellHeightsMatchTheItemsUnderRandomPlay) {
  // A fixed seed repeats the same play on each run with a given standard library; the
  // distributions may give other values with another one.
  std::mt19937 rng(20240611u);
  Basket* b = MakeBasket({.width = 4, .depth = 3, .height = 6});
  std::vector<glm::ivec3> sizes;
  // The braces make the three draws happen from left to right, which keeps the sizes reproducible.
  for (int i = 0; i < 30; ++i)
    sizes.push_back({std::uniform_int_distribution(1, 3)(rng), std::uniform_int_distribution(1, 2)(rng),
                     std::uniform_int_distribution(1, 2)(rng)});
  PlaceableObjectsBasket* tray = MakeTray(sizes);
  Use(b, tray);
  // Collected up front because the order in the tray's holder changes as items leave and come
  // back.
  std::vector<PlaceableObject*> items;
  for (int i = 0; i < 30; ++i) items.push_back(ItemOf(tray, i));

  int placed = 0, removed = 0;
  for (int step = 0; step < 200; ++step) {
    // About one step in three starts a new stroke, so the play also meets cells that are already
    // used and have to refuse.
    if (std::uniform_int_distribution(0, 2)(rng) == 0) NewStroke();
    const int x = std::uniform_int_distribution(0, 3)(rng), z = std::uniform_int_distribution(0, 2)(rng);
    // The helpers return nothing, so the number of items in the basket before and after tells
    // whether the step did anything.
    const int before = static_cast<int>(b->placeableObjectsParent->transform().childCount());
    if (std::uniform_int_distribution(0, 9)(rng) < 6) {
      PlaceAt(b, x, z);
    } else if (b->GetGrid(x, z).height > 0) {
      // A placement stops the wobble, so it has to be started again before each removal.
      b->StartShakingObjects();
      RemoveAt(b, x, z);
    }
    const int after = static_cast<int>(b->placeableObjectsParent->transform().childCount());
    placed += after > before;
    removed += after < before;
    // Brings a newly placed item to its full collider before the next step aims at it.
    Settle();

    for (int cx = 0; cx < 4; ++cx) {
      for (int cz = 0; cz < 3; ++cz) {
        const Grid* cell = &b->GetGrid(cx, cz);
        // Sum and top are found from the items alone, independently of the stored height. Items of
        // height 2 and 1 on a cell give a sum of 3 and a highest top of 3. An item laid across
        // heights 1 and 0 would break this on the lower cell, so the check also shows that items
        // rest on level ground.
        int sum = 0, top = 0;
        for (PlaceableObject* item : items) {
          if (!item->IsSet()) continue;
          for (const auto& column : *item->GetAssociatedGridElement())
            for (const GridPtr& g : column)
              if (g.get() == cell) {
                sum += item->GetHeight();
                top = std::max(top, item->GetCurrentYInBastket());
              }
        }
        ASSERT_EQ(cell->height, sum) << "step " << step << " cell " << cx << "," << cz;
        ASSERT_EQ(cell->height, top) << "step " << step << " cell " << cx << "," << cz;
      }
    }
  }
  // The run exercised both operations.
  EXPECT_GT(placed, 10);
  EXPECT_GT(removed, 5);
}

}  // namespace
}  // namespace game::testing
