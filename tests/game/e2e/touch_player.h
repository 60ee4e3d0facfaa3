// A player of the shipped game scene by touch only: taps and drags at the
// pixels where widgets, baskets, cells and trays appear, and the greedy player
// that fills every tray of a level into its open baskets that way.
//
//   class MyTest : public game::testing::TouchPlayer {};
//   TEST_F(MyTest, X) { Load(); BindManagers(); Touch(Pixel(At("Lobby/Start"))); PlayToCompletion(); }
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/shelf_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/touch_points.h"
#include "tests/game/e2e/game_scene.h"
#include "tests/game/fixture/greedy_player.h"

namespace game::testing {

class TouchPlayer : public GameScene {
 protected:
  using Kind = LevelManager::LevelType;
  using State = GameManager::GameState;
  static constexpr float kDt = 1.f / 60.f;

  // The managers of the game scene now loaded.
  void BindManagers() {
    gm = GameManager::Instance();
    lm = LevelManager::Instance();
    rc = world.FindObjectOfType<ObjectRaycaster>();
    ASSERT_TRUE(gm && lm && rc);
  }

  engine::GameObject& At(const std::string& path) {
    engine::GameObject* o = world.FindByPath(path);
    // The test reports the exception as a failure naming the path.
    if (!o) throw std::runtime_error("the game scene has no " + path);
    return *o;
  }
  bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
  std::string TextOf(const std::string& path) { return At(path).GetComponent<engine::Text>()->text; }
  double Now() { return world.time().time(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame(kDt);
  }
  // Steps frames until `done` holds, for at most `seconds`.
  template <typename F>
  bool FramesUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt) + 1; ++i) {
      if (done()) return true;
      Frame(kDt);
    }
    return done();
  }
  void Touch(glm::vec2 px, int hold = 0) {
    input.SetPointer(true, px);
    Frame(kDt);
    Frames(hold);
    input.SetPointer(false, px);
    Frame(kDt);
  }
  void Drag(glm::vec2 from, glm::vec2 to, int frames) {
    input.SetPointer(true, from);
    Frame(kDt);
    for (int f = 1; f <= frames; ++f) {
      input.SetPointer(true, glm::mix(from, to, static_cast<float>(f) / static_cast<float>(frames)));
      Frame(kDt);
    }
    input.SetPointer(false, to);
    Frame(kDt);
  }

  // The number of the shelf-unit model the level shows, or -1.
  int ShelfModelShown() {
    const ShelfManager* unit = world.FindObjectOfType<ShelfManager>();
    if (!unit) return -1;
    for (size_t i = 0; i < unit->shelfs.size(); ++i)
      if (unit->shelfs[i]->activeSelf()) return static_cast<int>(i);
    return -1;
  }

  glm::vec2 AtBasket(const Basket* b) const { return Pixel(touch::Opening(*b)); }
  glm::vec2 AtCell(const Basket* b, glm::ivec2 cell) const { return Pixel(touch::CellTop(*b, cell)); }
  glm::vec2 AtTray(const PlaceableObjectsBasket* t) const { return Pixel(touch::Tray(*t)); }

  // Scrolls the tray row (swipes low on the screen) until `t` is on screen.
  void BringIntoView(const PlaceableObjectsBasket* t) {
    const glm::vec2 screen = world.screenSize();
    for (int i = 0; i < 6; ++i) {
      const float x = AtTray(t).x;
      if (x > 60.f && x < screen.x - 60.f) return;
      const float y = screen.y * 0.06f;
      // The row follows the finger, one tray per half screen of travel: a
      // swipe to the right brings in the trays on the left.
      if (x <= 60.f)
        Drag({screen.x * 0.2f, y}, {screen.x * 0.8f, y}, 12);
      else
        Drag({screen.x * 0.8f, y}, {screen.x * 0.2f, y}, 12);
      Frames(30);
    }
    ADD_FAILURE() << "tray " << t->gameObject().name() << " never scrolled into view";
  }
  void Select(PlaceableObjectsBasket* t) {
    if (rc->currentPlaceableObjectsBasket.get() == t) return;
    BringIntoView(t);
    Touch(AtTray(t));
    EXPECT_EQ(rc->currentPlaceableObjectsBasket.get(), t)
        << "the tap did not select " << t->gameObject().name();
  }

  // Touches the cells of `b`, lowest first, until the tray's next item is set.
  bool PlaceNext(Basket* b, PlaceableObjectsBasket* tray) {
    return testing::PlaceNext(*b, *tray, [&](glm::ivec2 cell) {
      const glm::vec2 px = AtCell(b, cell);
      // A cell under a widget would take the touch as a press of it.
      if (const engine::Graphic* over = events.RaycastTopmost(px)) {
        ADD_FAILURE() << "cell [" << cell.x << ", " << cell.y << "] of " << b->gameObject().name()
                      << " is under " << over->gameObject().name();
        return;
      }
      Touch(px, 1);
    });
  }
  // Pick, fill from the selected tray, validate; on bonus levels the basket
  // is filled where it stands.
  void FillFrom(Basket* b, PlaceableObjectsBasket* tray, bool bonus) {
    if (!bonus) {
      Touch(AtBasket(b), 2);
      ASSERT_TRUE(FramesUntil([&] { return gm->gameState == State::FillingBasket; }, 1.f))
          << b->gameObject().name() << " did not come to the working position";
    }
    // A tap on a front cell may also tap the selected tray seen behind the
    // basket, which deselects it: the player taps the tray again.
    while (tray->GetPlaceableObject()) {
      Select(tray);
      if (!PlaceNext(b, tray)) break;
      Frames(2);
    }
    if (bonus || lm->isComplete) return;
    Touch(Pixel(At("HUD/Validate")));
    ASSERT_TRUE(FramesUntil([&] { return gm->gameState == State::WaitingForBasket; }, 1.f));
  }
  // The greedy player: every tray in turn into every open basket.
  void PlayToCompletion() {
    const bool bonus = lm->levelType == Kind::Bonus;
    std::vector<Basket*> open;
    for (Basket* b : world.FindObjectsOfType<Basket>())
      if (!b->IsLock()) open.push_back(b);
    for (PlaceableObjectsBasket* tray : world.FindObjectsOfType<PlaceableObjectsBasket>()) {
      if (!tray->GetPlaceableObject()) continue;
      Select(tray);
      for (Basket* b : open) {
        if (!tray->GetPlaceableObject() || lm->isComplete) break;
        FillFrom(b, tray, bonus);
        if (::testing::Test::HasFatalFailure()) return;
      }
      EXPECT_EQ(tray->GetPlaceableObject(), nullptr) << tray->gameObject().name() << " keeps items";
    }
  }

  GameManager* gm = nullptr;
  LevelManager* lm = nullptr;
  ObjectRaycaster* rc = nullptr;
};

}  // namespace game::testing
