// Recording a player's pointer as a replay: how frames become actions, and a
// session played through the window's event routing that, replayed headless,
// ends in the same state.
#include "app/replay/input_recorder.h"

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "app/modes/game_modes.h"
#include "app/replay/replay.h"
#include "backends/sdl/sdl_window.h"
#include "engine/log/log.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/touch_points.h"
#include "game/screens/ui_manager.h"
#include "tests/engine/storage/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Sample = app::InputRecorder::Sample;

constexpr glm::ivec2 kScreen{540, 960};

Sample Up() {
  return {};
}
Sample At(float x, float y) {
  return {true, {x, y}, false};
}
Sample Started() {
  return {false, {0.f, 0.f}, true};
}

struct ActionsCase {
  const char* name;
  std::vector<Sample> frames;
  const char* actions;
};

class RecorderActions : public ::testing::TestWithParam<ActionsCase> {};

TEST_P(RecorderActions, FramesBecomeTheReplaysActions) {
  EXPECT_EQ(app::InputRecorder::Actions(GetParam().frames, kScreen), json::parse(GetParam().actions));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderActions,
    ::testing::Values(
        // The frame after a stroke is its release, not part of the wait.
        ActionsCase{"TapThenWait",
                    {Up(), At(10, 20), Up(), Up(), Up()},
                    R"([{"wait":1},{"touch":[10,20]},{"wait":2}])"},
        ActionsCase{
            "StillStrokeIsAHeldTouch", {At(5, 5), At(5, 5), At(5, 5), Up()}, R"([{"touch":[5,5],"hold":2}])"},
        ActionsCase{"DragKeepsEveryFramesPixelAndEndsInAHold",
                    {At(1, 1), At(2, 1), At(2, 1), At(4, 3), At(4, 3), At(4, 3), Up(), Up()},
                    R"([{"drag":[[1,1],[2,1],[2,1],[4,3]],"hold":2},{"wait":1}])"},
        ActionsCase{
            "StrokesOneFrameApart", {At(1, 1), Up(), At(2, 2), Up()}, R"([{"touch":[1,1]},{"touch":[2,2]}])"},
        ActionsCase{
            "StrokeUnfinishedAtQuit", {Up(), At(3, 3), At(6, 6)}, R"([{"wait":1},{"drag":[[3,3],[6,6]]}])"},
        // Off the window: kept on its last pixel, which a replay accepts.
        ActionsCase{
            "OffScreenKeptAtTheEdge", {At(-5, 960), At(600, 10), Up()}, R"([{"drag":[[0,959],[539,10]]}])"},
        ActionsCase{
            "StartInTheMiddleOfAWait", {Up(), Started(), Up()}, R"([{"wait":1},{"start":true},{"wait":2}])"},
        ActionsCase{"NothingPressed", {Up(), Up()}, R"([{"wait":2}])"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped game through the window's event routing, with synthetic mouse
// events where a player would click.
class RecordedSession : public ::testing::Test {
 protected:
  app::RuntimeOptions Options(const char* data) const {
    app::RuntimeOptions o;
    o.contentDir = (fs::path(TIDYSHELF_SOURCE_DIR) / "content").string();
    o.dataDir = folder.path() / data;
    o.screenSize = kScreen;
    return o;
  }

  engine::testing::TempFolder folder;
};

// The basket cycle's state in every frame from the first one of the level,
// so that a replay a frame early or late shows.
class StateTrace : public engine::FrameSystem {
 public:
  explicit StateTrace(engine::World& world) : world_(world) { world_.AddSystem(this); }
  ~StateTrace() override { world_.RemoveSystem(this); }
  StateTrace(const StateTrace&) = delete;
  StateTrace& operator=(const StateTrace&) = delete;

  void OnFramePhase(engine::FramePhase phase) override {
    if (phase != engine::FramePhase::Render) return;
    const game::GameManager* gm = game::GameManager::Instance();
    const int state = gm ? static_cast<int>(gm->gameState) : 0;
    if (!states.empty() || state != 0) states.push_back(state);
  }
  std::vector<int> states;

 private:
  engine::World& world_;
};

struct Live {
  app::GameRuntime runtime;
  backends::sdl::EventRouter router{runtime.world(), runtime.input()};
  app::InputRecorder recorder;

  explicit Live(const app::RuntimeOptions& o) : runtime(o), recorder(1.f / 60.f, o.seed) {
    router.SetSizes(kScreen, kScreen);
  }

  void Frame() {
    runtime.world().Step(recorder.dt());
    recorder.AfterFrame(runtime.world(), runtime.input());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // SDL's window coordinates count rows from the top.
  static glm::ivec2 Window(glm::vec2 pixel) {
    return {static_cast<int>(pixel.x), kScreen.y - static_cast<int>(pixel.y)};
  }
  void Mouse(Uint32 type, glm::vec2 pixel) {
    SDL_Event e{};
    e.type = type;
    const glm::ivec2 w = Window(pixel);
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = w.x;
      e.motion.y = w.y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = w.x;
      e.button.y = w.y;
    }
    router.Handle(e);
  }
  // Pressed over `held` frames along `path` (one point a frame), then released.
  void Stroke(const std::vector<glm::vec2>& path, int held = 0) {
    Mouse(SDL_MOUSEBUTTONDOWN, path[0]);
    Frame();
    for (size_t i = 1; i < path.size(); ++i) {
      Mouse(SDL_MOUSEMOTION, path[i]);
      Frame();
    }
    Frames(held);
    Mouse(SDL_MOUSEBUTTONUP, path.back());
    Frame();
  }

  game::Basket& Basket(size_t i) { return *runtime.world().FindObjectsOfType<game::Basket>(true)[i]; }
  glm::vec2 CellPixel(game::Basket& b, int x, int z) {
    return game::touch::AimAt(runtime.world(), game::touch::CellTop(b, {x, z}));
  }
  glm::vec2 TrayPixel(size_t i) {
    const auto* tray = runtime.world().FindObjectsOfType<game::PlaceableObjectsBasket>(true)[i];
    return game::touch::AimAt(runtime.world(), game::touch::Tray(*tray));
  }
};

TEST_F(RecordedSession, ReplayOfTheRecordingEndsInTheSameState) {
  const fs::path file = folder.path() / "session.json";
  json live;
  std::vector<int> liveStates;
  int liveDraw = 0;
  // A seed of the player's session, not the fixed one: the replay draws the
  // same random picks from it.
  app::RuntimeOptions liveOptions = Options("live");
  liveOptions.seed = 4242;
  {
    Live s(liveOptions);
    ASSERT_TRUE(s.runtime.Start()) << "see the log";
    StateTrace trace(s.runtime.world());
    // The start-up scene hands over to the game scene after a second.
    for (int i = 0; i < 200 && !s.recorder.recording(); ++i) s.Frame();
    ASSERT_TRUE(s.recorder.recording()) << "the game scene never loaded";
    float completion = 0.f;
    s.Frames(3);
    game::LevelManager* lm = game::LevelManager::Instance();
    ASSERT_NE(lm, nullptr);
    const auto sub =
        lm->onPercentCompleteChange.Subscribe(std::function<void(float)>([&](float p) { completion = p; }));

    // What a start control outside the pointer does: the game screen, the
    // lobby hidden and the HUD shown.
    game::UIManager::instance()->StartGame();
    s.Frames(5);
    // Pick the first basket, let it fly in, pick the first tray, drag over
    // three cells with a pause, and a stray drag off the basket.
    game::Basket& b = s.Basket(0);
    s.Stroke({s.CellPixel(b, 1, 0)}, 2);
    s.Frames(40);
    s.Stroke({s.TrayPixel(0)});
    s.Frames(10);
    s.Stroke({s.CellPixel(b, 0, 0), s.CellPixel(b, 0, 0), s.CellPixel(b, 1, 0), s.CellPixel(b, 2, 0)}, 3);
    s.Frames(25);
    live = app::DescribeState(s.runtime.world(), completion);
    lm->onPercentCompleteChange.Unsubscribe(sub);
    liveStates = trace.states;
    liveDraw = s.runtime.world().random().Range(0, 1'000'000'000);
    ASSERT_TRUE(s.recorder.Write(file));
  }
  ASSERT_FALSE(live["baskets"][0]["items"].empty()) << "the session placed nothing: " << live.dump();
  EXPECT_EQ(live["screen"], "GAME");

  auto script = app::LoadReplay(file);
  ASSERT_TRUE(script) << script.message();
  EXPECT_EQ(script.value().level, "levels/level_01");
  EXPECT_EQ(script.value().seed, 4242u);
  app::GameRuntime replay(Options("replay"));
  ASSERT_TRUE(replay.Start());
  StateTrace trace(replay.world());
  auto state = app::RunReplay(script.value(), replay.world(), replay.input(), replay.content());
  ASSERT_TRUE(state) << state.message();
  EXPECT_EQ(state.value(), live) << "replayed:\n" << state.value().dump(1) << "\nlive:\n" << live.dump(1);
  EXPECT_EQ(trace.states, liveStates) << "the replay's frames are not the session's";
  EXPECT_EQ(replay.world().random().Range(0, 1'000'000'000), liveDraw)
      << "the replay drew other random picks than the session";
}

TEST_F(RecordedSession, NothingIsWrittenBeforeTheGameSceneLoads) {
  Live s(Options("live"));
  ASSERT_TRUE(s.runtime.Start());
  s.Frames(3);
  engine::LogCapture log;
  EXPECT_FALSE(s.recorder.Write(folder.path() / "none.json"));
  EXPECT_TRUE(log.Contains("nothing to write"));
  EXPECT_FALSE(fs::exists(folder.path() / "none.json"));
}

}  // namespace
