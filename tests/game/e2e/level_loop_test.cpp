// The level loop of the shipped game scene, played by touch only: the lobby's
// start button, a greedy player that fills every level through the trays and
// baskets, the win move, the level-complete screen's timed reveal and its
// collect button, and the lobby with its loading overlay for the next level,
// over the kind cycle's first seven levels.
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/camera_move.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/touch_points.h"
#include "game/screens/ui_complete.h"
#include "tests/game/e2e/game_scene.h"
#include "tests/game/fixture/greedy_player.h"

namespace game::testing {
namespace {

using Kind = LevelManager::LevelType;
using State = GameManager::GameState;

constexpr float kDt = 1.f / 60.f;

struct Expected {
  Kind kind;
  const char* caption;
  // Shown on the level-complete badge; nullptr when the badge is hidden.
  const char* badge;
};

// The kind cycle's first seven levels on a fresh store.
const Expected kCycle[] = {
    {Kind::Nomal, "Level 1", "20 %"},      {Kind::Nomal, "Level 2", "40 %"},
    {Kind::Bonus, "Level Bonus", nullptr}, {Kind::Nomal, "Level 3", "60 %"},
    {Kind::Nomal, "Level 4", "80 %"},      {Kind::Special, "Level Special", nullptr},
    {Kind::Nomal, "Level 5", "100 %"},
};

class LevelLoopTest : public GameScene {
 protected:
  void SetUp() override {
    Load();
    gm = GameManager::Instance();
    lm = LevelManager::Instance();
    rc = world.FindObjectOfType<ObjectRaycaster>();
    ASSERT_TRUE(gm && lm && rc && CameraMove::Instance());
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
      // The row steps one tray per half screen of finger travel.
      if (x <= 60.f)
        Drag({screen.x * 0.8f, y}, {screen.x * 0.2f, y}, 12);
      else
        Drag({screen.x * 0.2f, y}, {screen.x * 0.8f, y}, 12);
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

// When, after the level-complete screen opened, each star was first punched
// and the collect button first shown.
struct Reveal {
  std::vector<std::optional<double>> stars;
  std::optional<double> collect;
};

TEST_F(LevelLoopTest, SevenLevelsFromLobbyToCollect) {
  auto* complete = At("Complete").GetComponent<UIComplete>();
  ASSERT_NE(complete, nullptr);
  ASSERT_EQ(complete->stars.size(), 3u);
  const glm::vec3 normalPose = At("CameraPoses/Normal").transform().position();
  const glm::vec3 bonusPose = At("CameraPoses/Bonus").transform().position();
  engine::Transform& camera = CameraMove::Instance()->transform();
  std::optional<double> won;
  Listen(CameraMove::OnCameraMove, [&] {
    if (!won) won = Now();
  });

  for (size_t n = 0; n < std::size(kCycle); ++n) {
    const Expected& e = kCycle[n];
    SCOPED_TRACE(std::string("level ") + std::to_string(n + 1) + " (" + e.caption + ")");

    // The lobby names the level; the camera stands at the pose for its kind.
    ASSERT_EQ(lm->levelType, e.kind);
    EXPECT_TRUE(Shown("Lobby"));
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_FALSE(Shown("Complete"));
    EXPECT_EQ(TextOf("Lobby/Title/Caption"), e.caption);
    EXPECT_EQ(UIManager::gameState, UIManager::GameState::MENU);
    const glm::vec3 pose = e.kind == Kind::Bonus ? bonusPose : normalPose;
    EXPECT_LT(glm::distance(camera.position(), pose), 1e-4f);

    // The start button swaps the lobby for the HUD and lets touches through.
    Touch(Pixel(At("Lobby/Start")));
    EXPECT_EQ(UIManager::gameState, UIManager::GameState::GAME);
    EXPECT_FALSE(Shown("Lobby"));
    EXPECT_TRUE(Shown("HUD"));

    won.reset();
    PlayToCompletion();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lm->isComplete);
    EXPECT_EQ(lm->starInGame, 3);

    // Win move: raised at once, 0.5 s still, then 2.5 s backing away; then
    // the win sound, the HUD off and the level-complete screen on.
    ASSERT_TRUE(won.has_value()) << "no camera move";
    const int wins = audio.Count("audio/win");
    FramesUntil([&] { return Now() - *won >= 0.45; }, 1.f);
    EXPECT_LT(glm::distance(camera.position(), pose), 1e-4f);
    EXPECT_TRUE(Shown("HUD"));
    ASSERT_TRUE(FramesUntil([&] { return Shown("Complete"); }, 3.f));
    EXPECT_NEAR(Now() - *won, 3.0, 0.04);
    EXPECT_LT(glm::distance(camera.position(), CameraMove::Instance()->targetCamWin), 1e-3f);
    EXPECT_GT(glm::distance(camera.position(), pose), 4.9f);
    EXPECT_EQ(audio.Count("audio/win"), wins + 1);
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_EQ(TextOf("Complete/Card/Caption"), e.caption);

    // Stars one by one at 0.5, 1.0 and 1.5 s, the plain collect at 3.0 s.
    const double opened = Now();
    Reveal reveal{std::vector<std::optional<double>>(3), std::nullopt};
    while (Now() - opened < 3.2) {
      for (size_t i = 0; i < 3; ++i)
        if (!reveal.stars[i] && complete->stars[i]->transform().localScale() != glm::vec3(1.f))
          reveal.stars[i] = Now() - opened;
      if (!reveal.collect && Shown("Complete/Card/Claim")) reveal.collect = Now() - opened;
      Frame(kDt);
    }
    for (size_t i = 0; i < 3; ++i) {
      ASSERT_TRUE(reveal.stars[i].has_value()) << "star " << i << " never punched";
      EXPECT_NEAR(*reveal.stars[i], 0.5 * static_cast<double>(i + 1), 0.04) << "star " << i;
      EXPECT_EQ(complete->stars[i]->sprite, complete->starState[1]) << "star " << i;
    }
    ASSERT_TRUE(reveal.collect.has_value());
    EXPECT_NEAR(*reveal.collect, 3.0, 0.04);

    // The fridge badge: 20 % per normal level, hidden on the other kinds.
    if (e.badge) {
      EXPECT_TRUE(Shown("Complete/Card/Badge"));
      EXPECT_EQ(TextOf("Complete/Card/Badge/Percent"), e.badge);
    } else {
      EXPECT_FALSE(Shown("Complete/Card/Badge"));
    }
    const std::vector<int> owned = save.LoadIntList("shop_fridge");
    if (n + 1 < std::size(kCycle)) {
      EXPECT_EQ(owned, std::vector<int>{0});
    } else {
      // The fifth normal level fills the badge: its fridge is now owned.
      EXPECT_FLOAT_EQ(At("Complete/Card/Badge/Fill").GetComponent<engine::Image>()->fillAmount(), 1.f);
      const int prize = prefs.GetInt(UIComplete::KEY_BONUS_ITEM_WIN, -1);
      EXPECT_GT(prize, 0);
      EXPECT_EQ(owned, (std::vector<int>{0, prize}));
    }

    // Collect: 100 coins, then the lobby for the next level behind a 0.3 s overlay.
    const int money = gm->Money();
    Touch(Pixel(At("Complete/Card/Claim")));
    EXPECT_EQ(gm->Money(), money + 100);
    EXPECT_FALSE(Shown("Complete"));
    EXPECT_TRUE(Shown("Lobby"));
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_FALSE(lm->isComplete) << "the next level is built";
    const double collected = Now();
    ASSERT_TRUE(FramesUntil([&] { return !Shown("Loading"); }, 1.f));
    EXPECT_NEAR(Now() - collected, 0.3, 0.04);
  }
  EXPECT_EQ(gm->Money(), 700);
}

}  // namespace
}  // namespace game::testing
