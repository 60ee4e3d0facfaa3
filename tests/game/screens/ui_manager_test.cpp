// The screen manager: the completion threshold, the win sequence through the
// camera's move (win sound, HUD off, level-complete screen on, in that
// order), the lobby and 0.3 s loading overlay for every new level, the start
// control and the state setters.
#include "game/screens/ui_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "game/flow/camera_move.h"
#include "game/flow/level_manager.h"
#include "game/services/audio_controller.h"
#include "tests/game/fixture/game_fixture.h"

namespace game::testing {
namespace {

using engine::GameObject;

// Stands in for a screen: notes what the player would already see and hear
// when the screen opens or closes.
class ScreenProbe : public engine::Component {
 public:
  std::function<void(const char*)> note;

 protected:
  void OnEnable() override {
    if (note) note("on");
  }
  void OnDisable() override {
    if (note) note("off");
  }
};

class UIManagerTest : public GameFixture {
 protected:
  UIManagerTest() {
    lm = Add<LevelManager>("LevelManager");
    audio = Build<AudioController>("Audio", [](AudioController& a) {
      for (int k = 0; k < 8; ++k)
        a.soundNews.push_back(Sound{2, std::make_shared<engine::AudioClip>("clip", 30.f), {}});
    });
    camera = world.CreateObject("Camera")->AddComponent<CameraMove>();
    manager = Build<UIManager>("UIManager", [&](UIManager& m) {
      m.loading = Screen("Loading", false);
      m.lobby = Screen("Lobby", true);
      m.ingame = Screen("Ingame", false);
      m.complete = Screen("Complete", false);
    });
    Frame();
  }
  ~UIManagerTest() override {
    // The world outlives this fixture: its teardown must not note anything.
    for (const auto& probe : probes)
      if (probe) probe->note = nullptr;
  }

  GameObject* Screen(const std::string& name, bool active) {
    GameObject* o = world.CreateObject(name);
    o->SetActive(active);
    ScreenProbe* probe = o->AddComponent<ScreenProbe>();
    probe->note = [this, name](const char* what) {
      trace.push_back(name + " " + what + (Winning() ? " (win sounding)" : ""));
    };
    probes.push_back(probe);
    return o;
  }
  bool Winning() const {
    const auto& pool = audio->listSounds[static_cast<size_t>(SoundKind::win)];
    return pool[0].source->isPlaying();
  }
  bool On(const engine::Ref<GameObject>& o) const { return o->activeSelf(); }
  // Steps until `seconds` of game time have passed since now.
  void Advance(float seconds) { Frames(static_cast<int>(std::lround(seconds / 0.01f)), 0.01f); }

  LevelManager* lm = nullptr;
  AudioController* audio = nullptr;
  CameraMove* camera = nullptr;
  UIManager* manager = nullptr;
  std::vector<std::string> trace;
  std::vector<engine::Ref<ScreenProbe>> probes;
};

TEST_F(UIManagerTest, FirstFrameShowsMenuAndKeepsTheSceneLayout) {
  EXPECT_EQ(UIManager::instance(), manager);
  EXPECT_EQ(UIManager::gameState, UIManager::GameState::MENU);
  EXPECT_TRUE(On(manager->lobby));
  EXPECT_FALSE(On(manager->ingame));
  EXPECT_TRUE(trace.empty());
}

TEST_F(UIManagerTest, OnlyTheCompletionThresholdStartsTheWinMove) {
  struct Case {
    const char* name;
    float percent;
    bool moves;
  };
  const Case cases[] = {{"Half", 0.5f, false},
                        {"NextBelowAlmostFull", 0.99999988f, false},
                        {"NaN", std::numeric_limits<float>::quiet_NaN(), false},
                        {"AlmostFull", 0.99999994f, true},
                        {"Full", 1.f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->ActiveLoading();  // each case in a level of its own: one win move per level
    int moves = 0;
    const engine::SubscriptionId id =
        CameraMove::OnCameraMove.Subscribe(std::function<void()>([&] { ++moves; }));
    lm->OnPercentCompleteChange(c.percent);
    CameraMove::OnCameraMove.Unsubscribe(id);
    EXPECT_EQ(moves, c.moves ? 1 : 0);
  }
}

TEST_F(UIManagerTest, WinSequenceRunsAfterTheCameraMove) {
  manager->StartGame();
  trace.clear();
  Listen(CameraMove::OnCameraMove, [&] { trace.push_back("camera"); });

  lm->OnPercentCompleteChange(1.f);
  EXPECT_EQ(trace, std::vector<std::string>{"camera"});

  Advance(2.9f);  // 0.5 s wait + 2.5 s flight not yet over
  EXPECT_TRUE(On(manager->ingame));
  EXPECT_FALSE(On(manager->complete));
  EXPECT_FALSE(Winning());

  Advance(0.2f);
  const std::vector<std::string> expected = {"camera", "Ingame off (win sounding)",
                                             "Complete on (win sounding)"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(UIManager::gameState, UIManager::GameState::GAME);
}

TEST_F(UIManagerTest, NextLevelButtonEndsAHalfFullLevelTheSameWay) {
  manager->StartGame();
  lm->OnPercentCompleteChange(0.5f);
  manager->NextLevel_OnClick();
  Advance(3.1f);
  EXPECT_FALSE(On(manager->ingame));
  EXPECT_TRUE(On(manager->complete));
  EXPECT_TRUE(Winning());
  EXPECT_EQ(lm->starInGame, 2);
}

// One win move, one level-complete screen per level: the next-level button
// pressed twice, or the level filled up during the move, changes nothing;
// the button also stops the puzzle at once, as a full completion does.
TEST_F(UIManagerTest, OneWinMovePerLevel) {
  manager->StartGame();
  int moves = 0;
  Listen(CameraMove::OnCameraMove, [&] { ++moves; });
  int screens = 0;
  manager->complete->GetComponent<ScreenProbe>()->note = [&](const char* what) {
    screens += std::string(what) == "on";
  };
  lm->OnPercentCompleteChange(0.5f);
  manager->NextLevel_OnClick();
  EXPECT_TRUE(lm->isComplete) << "touches on the puzzle stop";
  Advance(0.4f);
  manager->NextLevel_OnClick();
  lm->OnPercentCompleteChange(1.f);
  Advance(3.f);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(screens, 1);

  // The next level has a win move of its own.
  lm->NextLevel();
  manager->StartGame();
  lm->OnPercentCompleteChange(1.f);
  EXPECT_EQ(moves, 2);
}

// A retry during the win move rebuilds the level: the camera stops backing
// away and no level-complete screen opens over the lobby.
TEST_F(UIManagerTest, RetryDuringTheWinMoveStopsItAndOpensNoScreen) {
  lm->_cameraMove = camera;
  camera->InitCam(LevelManager::LevelType::Nomal);  // aims the move 5 units back
  manager->StartGame();
  const glm::vec3 start = camera->transform().position();
  lm->OnPercentCompleteChange(1.f);
  Advance(1.5f);
  ASSERT_GT(glm::distance(camera->transform().position(), start), 0.1f) << "the move is under way";
  lm->ReLoadLevel();
  const glm::vec3 stopped = camera->transform().position();
  Advance(3.f);
  EXPECT_EQ(camera->transform().position(), stopped);
  EXPECT_FALSE(On(manager->complete));
  EXPECT_TRUE(On(manager->lobby));
  EXPECT_FALSE(Winning());
}

TEST_F(UIManagerTest, NewLevelBringsBackTheLobbyWithAShortLoadingOverlay) {
  manager->StartGame();
  manager->ingame->SetActive(false);
  manager->complete->SetActive(true);
  EXPECT_EQ(UIManager::gameState, UIManager::GameState::GAME);
  trace.clear();

  lm->NextLevel();

  const std::vector<std::string> expected = {"Lobby on", "Complete off", "Loading on"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(UIManager::gameState, UIManager::GameState::MENU);
  Advance(0.25f);
  EXPECT_TRUE(On(manager->loading));
  Advance(0.1f);
  EXPECT_FALSE(On(manager->loading));
}

TEST_F(UIManagerTest, TwoNewLevelsWithinTheOverlayEndItAfterTheFirst) {
  manager->ActiveLoading();
  Advance(0.2f);
  manager->ActiveLoading();
  Advance(0.15f);  // 0.35 s after the first, 0.15 s after the second
  EXPECT_FALSE(On(manager->loading));
}

TEST_F(UIManagerTest, StartControlSwitchesLobbyForHudAndSetters) {
  manager->StartGame();
  EXPECT_TRUE(UIManager::IsGame());
  EXPECT_FALSE(On(manager->lobby));
  EXPECT_TRUE(On(manager->ingame));

  struct Case {
    void (*set)(UIManager&);
    UIManager::GameState state;
  };
  const Case cases[] = {
      {[](UIManager& m) { m.SetLevelComplete(0); }, UIManager::GameState::LEVELCOMPLETE},
      {[](UIManager& m) { m.SetGame(); }, UIManager::GameState::GAME},
      {[](UIManager& m) { m.SetLevelComplete(3); }, UIManager::GameState::LEVELCOMPLETE},
      {[](UIManager& m) { m.SetGameover(); }, UIManager::GameState::GAMEOVER},
      {[](UIManager& m) { m.SetSettings(); }, UIManager::GameState::SETTINGS},
      {[](UIManager& m) { m.NextLevelButtonCallback(); }, UIManager::GameState::MENU},
      {[](UIManager& m) { m.SetGame(); }, UIManager::GameState::GAME},
      {[](UIManager& m) { m.RetryButtonCallback(); }, UIManager::GameState::MENU},
  };
  for (const Case& c : cases) {
    c.set(*manager);
    EXPECT_EQ(UIManager::gameState, c.state);
    EXPECT_EQ(UIManager::IsLevelComplete(), c.state == UIManager::GameState::LEVELCOMPLETE);
    EXPECT_EQ(UIManager::IsGameover(), c.state == UIManager::GameState::GAMEOVER);
  }
}

TEST_F(UIManagerTest, ASecondManagerLeavesTheFirstInPlace) {
  Add<UIManager>("Second");
  EXPECT_EQ(UIManager::instance(), manager);
}

TEST_F(UIManagerTest, WinMoveEndingAfterTheManagerIsGoneDoesNothing) {
  manager->StartGame();
  lm->OnPercentCompleteChange(1.f);
  world.DestroyImmediate(&manager->gameObject());
  manager = nullptr;
  Advance(3.1f);
  EXPECT_FALSE(Winning());
  EXPECT_FALSE(world.FindByPath("Complete")->activeSelf());
}

}  // namespace
}  // namespace game::testing
