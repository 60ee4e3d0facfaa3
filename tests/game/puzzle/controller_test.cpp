// The controller's per-frame dispatch, driven only through engine::Input with
// real ray casts: picking shelf baskets, the flights to the working position
// and back, the screen gate, strokes that start on the interface, mode changes
// by tray choice, bonus levels and the reset for the next level.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/log/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/flow/camera_move.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/basket_container.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"
#include "game/screens/ui_manager.h"
#include "game/services/audio_controller.h"
#include "tests/engine/ui/ui_test_helpers.h"
#include "tests/game/puzzle/puzzle_scene.h"

namespace game::testing {
namespace {

using State = GameManager::GameState;

bool SameRotation(const glm::quat& a, const glm::quat& b) {
  return std::abs(glm::dot(a, b)) > 0.99999f;
}

// The game scene's managers around the puzzle: the basket cycle's state, the
// screen state (on the game screen), sound pools and the working position.
class ControllerTest : public PuzzleScene {
 protected:
  ControllerTest() {
    gm = Add<GameManager>("GameManager");
    Add<UIManager>("UIManager");
    audio = Build<AudioController>("Audio", [](AudioController& a) {
      a.soundNews.resize(8);
      // Long clips: a sound that was played is still playing when checked.
      for (Sound& s : a.soundNews) s.clip = std::make_shared<engine::AudioClip>("clip", 30.f);
    });
    working = world.CreateObject("Working");
    working->transform().setPosition({0.f, 3.f, -3.f});
    working->transform().setLocalEulerAngles({0.f, 30.f, 0.f});
    rc->basketInUseTargetTransform = working;
  }

  // The first frame runs every Start (which shows the menu), then play begins.
  void Begin() {
    Frame();
    UIManager::gameState = UIManager::GameState::GAME;
  }

  // A shelf basket with a second, always-on collider over its opening, so
  // that strokes still hit it once picking has switched the selection one off.
  Basket* Shelf(glm::vec3 position, engine::Transform* parent = nullptr) {
    Basket* b = MakeBasket({.position = position}, parent);
    b->gameObject().AddComponent<engine::BoxCollider>()->size = {3.f, 0.02f, 3.f};
    return b;
  }

  bool Playing(SoundKind kind) { return audio->listSounds[static_cast<size_t>(kind)][0].source->isPlaying(); }

  void Lift() {
    input.SetPointer(false, {0.f, 0.f});
    Frame();
  }

  // Picks `b` by touch and waits until it is ready at the working position.
  void PickAndArrive(Basket* b) {
    PointAt(b->transform().position());
    Lift();
    Frames(40);
    ASSERT_EQ(gm->gameState, State::FillingBasket);
  }

  GameManager* gm = nullptr;
  AudioController* audio = nullptr;
  engine::GameObject* working = nullptr;
};

TEST_F(ControllerTest, HeldTouchFliesTheBasketInAndValidateFliesItBack) {
  Begin();
  Basket* b = Shelf({-3.f, 0.f, 4.f});
  const glm::vec3 shelf = b->transform().position();
  const glm::quat shelfTurn = b->transform().rotation();
  std::vector<State> states{gm->gameState};
  auto record = [&] {
    if (states.back() != gm->gameState) states.push_back(gm->gameState);
  };

  PointAt(shelf);
  record();
  EXPECT_EQ(rc->currentBasket.get(), b);
  EXPECT_TRUE(Playing(SoundKind::open));
  EXPECT_FALSE(b->colliderForSelection->enabled());
  Lift();
  for (int i = 0; i < 20; ++i, record()) Frame();  // about 0.37 s since the pick
  EXPECT_EQ(gm->gameState, State::BasketMoving);
  EXPECT_GT(glm::distance(b->transform().position(), working->transform().position()), 0.01f);
  for (int i = 0; i < 20; ++i, record()) Frame();
  EXPECT_EQ(states, (std::vector{State::WaitingForBasket, State::BasketMoving, State::FillingBasket}));
  EXPECT_LT(glm::distance(b->transform().position(), working->transform().position()), 1e-4f);
  EXPECT_TRUE(SameRotation(b->transform().rotation(), working->transform().rotation()));

  // Validating while removing: back to filling, 0.3 s to the shelf.
  gm->RemovePlaceableObjectButtonCallback();
  ASSERT_EQ(rc->placingState, PlacingState::Removing);
  gm->ValidateBasketButtonCallback();
  EXPECT_EQ(rc->placingState, PlacingState::Filling);
  EXPECT_EQ(gm->gameState, State::BasketMoving);
  EXPECT_TRUE(Playing(SoundKind::close));
  Frames(15);  // 0.25 s
  EXPECT_EQ(gm->gameState, State::BasketMoving);
  Frames(10);
  EXPECT_EQ(gm->gameState, State::WaitingForBasket);
  EXPECT_LT(glm::distance(b->transform().position(), shelf), 1e-4f);
  EXPECT_TRUE(SameRotation(b->transform().rotation(), shelfTurn));
  EXPECT_EQ(rc->currentBasket.get(), nullptr);
  EXPECT_TRUE(b->colliderForSelection->enabled()) << "released basket can be picked again";
}

// The tools wait the frames the controller gives for a flight: counted from
// the frame the flight starts, it has ended and its completion has run.
TEST_F(ControllerTest, FlightsEndWithinTheFramesGivenForThem) {
  for (const float dt : {1.f / 60.f, 1.f / 30.f, 1.f / 144.f}) {
    SCOPED_TRACE(dt);
    Begin();
    Basket* b = Shelf({-3.f, 0.f, 4.f});
    const glm::vec3 px = camera->WorldToScreenPoint(b->transform().position());
    input.SetPointer(true, {px.x, px.y});
    Frame(dt);  // the pick starts the flight
    input.SetPointer(false, {0.f, 0.f});
    Frames(ObjectRaycaster::FramesToWorkingPosition(dt), dt);
    EXPECT_EQ(gm->gameState, State::FillingBasket);
    gm->ValidateBasketButtonCallback();
    Frames(ObjectRaycaster::FramesBackToShelf(dt), dt);
    EXPECT_EQ(gm->gameState, State::WaitingForBasket);
    world.DestroyImmediate(&b->gameObject());
  }
  EXPECT_EQ(ObjectRaycaster::FramesToWorkingPosition(0.f), 0) << "no frame length, no frames";
}

TEST_F(ControllerTest, FlightStoppedByALaterMoveNeverCompletes) {
  Begin();
  Basket* b = Shelf({-3.f, 0.f, 4.f});
  const glm::vec3 shelf = b->transform().position();
  int prepared = 0;
  Listen(ObjectRaycaster::onBasketPreparedForFilling, [&] { ++prepared; });

  PointAt(shelf);
  Lift();
  Frames(10);  // part way to the working position
  // The camera's win move sends the basket back mid-flight.
  CameraMove::OnCameraMove.Raise();
  Frames(60);
  EXPECT_EQ(prepared, 0) << "the stopped flight in ran its completion";
  EXPECT_EQ(gm->gameState, State::WaitingForBasket);
  EXPECT_LT(glm::distance(b->transform().position(), shelf), 1e-4f);
  EXPECT_TRUE(Playing(SoundKind::close));
}

TEST_F(ControllerTest, LockedBasketAsksForItsAdInEveryFrameOfTheHold) {
  Begin();
  Basket* b = Shelf({-3.f, 0.f, 4.f});
  b->_isLock = true;
  const glm::vec3 shelf = b->transform().position();
  engine::LogCapture log;
  auto requests = [&] {
    int n = 0;
    for (const auto& e : log.errors()) n += e.find("unlock_basket") != std::string::npos;
    return n;
  };

  for (int i = 0; i < 4; ++i) PointAt(shelf);
  EXPECT_EQ(requests(), 4);
  Lift();
  Frames(30);
  EXPECT_EQ(requests(), 4) << "requests without a touch";
  EXPECT_EQ(gm->gameState, State::WaitingForBasket);
  EXPECT_EQ(b->transform().position(), shelf);
  EXPECT_FALSE(Playing(SoundKind::open));
}

// Outside the game screen, without a screen manager, or once the level is
// complete, a held touch on a basket picks nothing.
TEST_F(ControllerTest, TouchesDoNothingOffTheGameScreenOrAfterCompletion) {
  auto* lm = Add<LevelManager>("LevelManager");
  Begin();
  Basket* b = Shelf({-3.f, 0.f, 4.f});
  engine::GameObject* uiManager = world.FindByPath("UIManager");
  struct Case {
    const char* name;
    UIManager::GameState screen;
    bool complete;
    bool withManager;
  };
  const Case cases[] = {{"Menu", UIManager::GameState::MENU, false, true},
                        {"LevelComplete", UIManager::GameState::LEVELCOMPLETE, false, true},
                        {"LevelIsComplete", UIManager::GameState::GAME, true, true},
                        {"NoScreenManager", UIManager::GameState::GAME, false, false}};
  for (const Case& c : cases) {
    UIManager::gameState = c.screen;
    lm->isComplete = c.complete;
    if (!c.withManager) world.DestroyImmediate(uiManager);
    PointAt(b->transform().position());
    Lift();
    EXPECT_EQ(rc->currentBasket.get(), nullptr) << c.name;
    EXPECT_EQ(gm->gameState, State::WaitingForBasket) << c.name;
  }
}

TEST_F(ControllerTest, StrokeOnTheInterfacePlacesNothingButRemovesInRemovingMode) {
  Begin();
  Basket* b = Shelf({-3.f, 0.f, 4.f});
  PlaceableObjectsBasket* tray = MakeTray({{1, 1, 1}, {1, 1, 1}});
  PickAndArrive(b);
  PlaceableObjectsBasketsParent::onPlaceableObjectsBasketSelected.Raise(tray);
  ASSERT_EQ(rc->currentPlaceableObjectsBasket.get(), tray);

  // A panel of the interface right over cell [1, 1].
  engine::EventSystem events{world};
  engine::GameObject* canvas = engine::uitest::AddCanvas(world);
  const glm::vec3 px = camera->WorldToScreenPoint(b->GetGridElementWorldPosition(b->GetGrid(1, 1)));
  const glm::vec2 centre = glm::vec2(world.screenSize()) * 0.5f;
  engine::GameObject* panel =
      engine::uitest::AddBox(world, canvas, "Panel", {200.f, 200.f}, glm::vec2(px.x, px.y) - centre);
  panel->AddComponent<engine::Image>();

  rc->usedGridElements.push_back(b->GetGridPtr(0, 0));  // left over from an earlier stroke
  for (int i = 0; i < 3; ++i) PointAt(b->GetGridElementWorldPosition(b->GetGrid(1, 1)));
  ASSERT_TRUE(events.IsPointerOverGameObject());
  EXPECT_EQ(Heights(b), std::vector<int>(9, 0)) << "placed through the interface";
  EXPECT_EQ(rc->usedGridElements.size(), 1u) << "a stroke on the interface cleared the lists";
  Lift();

  panel->SetActive(false);
  PlaceableObject* item = ItemOf(tray, 0);
  PointAt(b->GetGridElementWorldPosition(b->GetGrid(1, 1)));
  Lift();
  ASSERT_EQ(b->GetGrid(1, 1).height, 1);
  ASSERT_TRUE(item->IsSet());
  Settle();

  panel->SetActive(true);
  gm->RemovePlaceableObjectButtonCallback();
  ASSERT_EQ(rc->placingState, PlacingState::Removing);
  rc->usedGridElements.push_back(b->GetGridPtr(0, 0));
  PointAt(touch::StackTop(*b, {1, 1}));
  EXPECT_TRUE(events.IsPointerOverGameObject());
  EXPECT_EQ(b->GetGrid(1, 1).height, 0) << "removing mode ignores the interface";
  EXPECT_FALSE(item->IsSet());
  EXPECT_FALSE(ContainsGrid(rc->usedGridElements, &b->GetGrid(0, 0))) << "the new stroke kept old lists";
  Lift();
}

TEST_F(ControllerTest, NextLevelForgetsBasketAndTrayAndReturnsToFilling) {
  auto* lm = Add<LevelManager>("LevelManager");  // before the controller's first frame
  Begin();
  Basket* b = Shelf({-3.f, 0.f, 4.f});
  PlaceableObjectsBasket* tray = MakeTray({{1, 1, 1}});
  PickAndArrive(b);
  PlaceableObjectsBasketsParent::onPlaceableObjectsBasketSelected.Raise(tray);
  gm->RemovePlaceableObjectButtonCallback();
  ASSERT_EQ(rc->placingState, PlacingState::Removing);

  lm->NextLevel();
  EXPECT_EQ(rc->placingState, PlacingState::Filling);
  EXPECT_EQ(rc->currentBasket.get(), nullptr);
  EXPECT_EQ(rc->currentPlaceableObjectsBasket.get(), nullptr);
  EXPECT_EQ(gm->gameState, State::WaitingForBasket);
}

// A bonus level: two baskets side by side in one container.
class BonusControllerTest : public ControllerTest {
 protected:
  BonusControllerTest() {
    lm = Add<LevelManager>("LevelManager");
    Begin();
    lm->levelType = LevelManager::LevelType::Bonus;
    engine::GameObject* shelf = world.CreateObject("Shelf");
    left = Shelf({-2.f, 0.f, 0.f}, &shelf->transform());
    right = Shelf({2.f, 0.f, 0.f}, &shelf->transform());
    shelf->AddComponent<BasketContainer>();
    tray = MakeTray({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    PlaceableObjectsBasketsParent::onPlaceableObjectsBasketSelected.Raise(tray);
  }
  glm::vec3 Cell(Basket* b, int x, int z) { return b->GetGridElementWorldPosition(b->GetGrid(x, z)); }

  LevelManager* lm = nullptr;
  Basket* left = nullptr;
  Basket* right = nullptr;
  PlaceableObjectsBasket* tray = nullptr;
};

TEST_F(BonusControllerTest, OneStrokeAcrossTwoBasketsFillsBothAndNothingMoves) {
  const glm::vec3 leftAt = left->transform().position(), rightAt = right->transform().position();
  PointAt(Cell(left, 1, 1));
  EXPECT_EQ(gm->gameState, State::FillingBasket) << "ready in the frame it was touched";
  PointAt(Cell(right, 1, 1));
  Lift();
  Frames(40);
  EXPECT_EQ(left->GetGrid(1, 1).height, 1);
  EXPECT_EQ(right->GetGrid(1, 1).height, 1);
  EXPECT_EQ(left->transform().position(), leftAt);
  EXPECT_EQ(right->transform().position(), rightAt);
  EXPECT_FALSE(Playing(SoundKind::open));
}

TEST_F(BonusControllerTest, ChoosingATrayWhileRemovingStopsEveryWobbleWithoutAToken) {
  PlaceableObject* first = ItemOf(tray, 0);
  PlaceableObject* second = ItemOf(tray, 1);
  PointAt(Cell(left, 0, 0));
  PointAt(Cell(right, 0, 0));
  Lift();
  Settle();
  gm->RemovePlaceableObjectButtonCallback();
  ASSERT_EQ(rc->placingState, PlacingState::Removing);
  const int tokens = gm->numRemoveObject;
  ASSERT_TRUE(first->isShaking);
  ASSERT_TRUE(second->isShaking) << "every basket wobbles on a bonus level";

  PlaceableObjectsBasket* other = MakeTray({{1, 1, 1}});
  PlaceableObjectsBasketsParent::onPlaceableObjectsBasketSelected.Raise(other);
  EXPECT_EQ(rc->placingState, PlacingState::Filling);
  EXPECT_EQ(rc->currentPlaceableObjectsBasket.get(), other);
  EXPECT_FALSE(first->isShaking);
  EXPECT_FALSE(second->isShaking);
  EXPECT_EQ(gm->numRemoveObject, tokens);
}

}  // namespace
}  // namespace game::testing
