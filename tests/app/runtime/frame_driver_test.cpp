// The frame both loops run: what it draws and when the preferences reach the
// disk.
#include "app/runtime/frame_driver.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/replay/replay.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/services/analytics_event.h"
#include "game/services/analytics_manager.h"
#include "tests/app/small_content.h"

namespace {

namespace fs = std::filesystem;
using Result = app::FrameDriver::Result;

// Every test passes this fixed step to the driver, so simulated time is a frame count and not wall
// time: 15 frames are 0.25 s and 60 * 3 frames are 3 s.
constexpr double kFrame = 1.0 / 60.0;

// The small scene (a camera, a light, a red box) with a label over it, run
// by a driver that counts what it presents.
class StillScene : public app::testing::SmallContent {
 public:
  // The order matters: the content is written before the runtime starts on it, the label goes in
  // before the first frame, and the driver comes last because it is built on the running runtime.
  // Its present callback only counts, so a test reads drawing as a number.
  void SetUp() override {
    folder.Write("content/scenes/build.json", R"(["scenes/shot"])");
    runtime.emplace(Options({540, 960}));
    ASSERT_TRUE(runtime->Start()) << "see the log";
    engine::World& world = runtime->world();
    engine::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* label = world.CreateObject("Label", &canvas->transform());
    label->AddComponent<engine::RectTransform>();
    text = label->AddComponent<engine::Text>();
    text->text = "A";
    camera = engine::Camera::main(world);
    box = world.FindByPath("Box");
    driver.emplace(*runtime, app::FrameDriver::Options{}, [this] { ++presented; });
  }

  // Presents in `frames` frames.
  int Run(int frames) {
    // Taking the difference leaves earlier frames out of the result. A refused frame fails the
    // test but does not end the loop.
    const int before = presented;
    for (int i = 0; i < frames; ++i) EXPECT_NE(driver->Frame(kFrame), Result::Refused);
    return presented - before;
  }

  // These members are public because the change lambdas below reach them from outside the class.
  // The driver is declared after the runtime, so it is destroyed first, while the runtime it was
  // built on still exists.
  std::optional<app::GameRuntime> runtime;
  std::optional<app::FrameDriver> driver;
  engine::Text* text = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* box = nullptr;
  int presented = 0;
};

TEST_F(StillScene, PresentsTheFirstFrameThenNothingWhileNothingChanges) {
  EXPECT_EQ(driver->Frame(kFrame), Result::Presented);
  EXPECT_EQ(Run(120), 0);
  // The first frame plus the 120 still ones make 121: a frame that presents nothing still counts
  // as stepped.
  EXPECT_EQ(driver->framesStepped(), 121) << "the world steps on while nothing is drawn";
  driver->Invalidate();
  EXPECT_EQ(Run(3), 1) << "an exposed window is drawn again";
}

// One row of the table below. The change runs between two frames, on a scene that has already come
// to rest.
struct ChangeCase {
  const char* name;
  std::function<void(StillScene&)> change;
  int presents;  // in the frame after the change and the few after it
};

class OneChange : public StillScene, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(OneChange, PresentsTheFrameThatShowsIt) {
  // The first frame always presents, so it is used up here. The ten that follow must draw nothing,
  // or the count taken after the change could include a present the change did not cause.
  Run(2);
  ASSERT_EQ(Run(10), 0) << "the scene does not come to rest";
  GetParam().change(*this);
  EXPECT_EQ(Run(10), GetParam().presents);
}

INSTANTIATE_TEST_SUITE_P(
    FrameDriver, OneChange,
    ::testing::Values(
        ChangeCase{"WidgetText", [](StillScene& s) { s.text->text = "B"; }, 1},
        ChangeCase{"TheSameWidgetText", [](StillScene& s) { s.text->text = "A"; }, 0},
        ChangeCase{"WidgetColour",
                   [](StillScene& s) {
                     s.text->color = {0.f, 0.f, 0.f, 1.f};
                   },
                   1},
        ChangeCase{"PointerMove",
                   [](StillScene& s) {
                     s.runtime->input().SetPointerPosition({10.f, 20.f});
                   },
                   1},
        ChangeCase{"Key", [](StillScene& s) { s.runtime->input().PressKey(engine::Key::Space); }, 1},
        // Down in one frame, up in the next: both show (a button lights and goes out).
        ChangeCase{"Tap",
                   [](StillScene& s) {
                     s.runtime->input().SetPointer(true, {5.f, 5.f});
                     // Both calls come before the next frame, so two presents are possible only if
                     // the release is held over to the frame after the press.
                     s.runtime->input().SetPointer(false, {5.f, 5.f});
                   },
                   2},
        ChangeCase{"CameraMove",
                   [](StillScene& s) {
                     s.camera->transform().setPosition({0.f, 1.f, -4.f});
                   },
                   1},
        ChangeCase{"CameraToTheSamePlace",
                   [](StillScene& s) { s.camera->transform().setPosition(s.camera->transform().position()); },
                   0},
        ChangeCase{"CameraZoom", [](StillScene& s) { s.camera->fieldOfView = 40.f; }, 1},
        ChangeCase{"Light",
                   [](StillScene& s) {
                     // First hands back a pointer to const, so the cast is needed to write the
                     // intensity.
                     const_cast<engine::Light*>(engine::Light::First(s.runtime->world()))->intensity = 0.5f;
                   },
                   1},
        ChangeCase{"Material",
                   [](StillScene& s) {
                     // This replaces the whole list with a newly made material and leaves the old
                     // material object unedited, so the change to be noticed is which material the
                     // box uses.
                     s.box->GetComponent<engine::MeshRenderer>()->materials = {
                         std::make_shared<engine::Material>("blue", engine::Color{0.f, 0.f, 1.f, 1.f})};
                   },
                   1},
        ChangeCase{"Hidden", [](StillScene& s) { s.box->SetActive(false); }, 1},
        ChangeCase{"NewBox",
                   [](StillScene& s) {
                     auto* copy =
                         s.runtime->world().CreateObject("Copy")->AddComponent<engine::MeshRenderer>();
                     // The copy shares the box's mesh, so what is new to the frame is one more
                     // renderer and not new geometry.
                     copy->mesh = s.box->GetComponent<engine::MeshRenderer>()->mesh;
                   },
                   1},
        ChangeCase{"ScreenSize",
                   [](StillScene& s) {
                     // The scene starts at 540 by 960, so only the width differs.
                     s.runtime->world().setScreenSize({600, 960});
                   },
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StillScene, ATweenPresentsEveryFrameItMovesAndNoneAfter) {
  Run(2);
  ASSERT_EQ(Run(10), 0);
  EXPECT_GT(runtime->world().SecondsToNextTimedEvent(), 1.0) << "a loop at rest may sleep";
  // The delay of 0.1 s is 6 frames. The five run below reach only about 0.083 s, so the box has
  // not begun to move when they are counted.
  engine::tween::LocalMoveX(box->transform(), 1.f, 0.25f).SetDelay(0.1f);
  EXPECT_EQ(runtime->world().SecondsToNextTimedEvent(), 0.0) << "a waiting tween is due every frame";
  EXPECT_EQ(Run(5), 0) << "waiting out its delay, nothing moves";
  // 0.25 s at 60 frames a second: 15 frames of motion, give or take the last.
  const int moving = Run(25);
  // The 25 frames hold the end of the delay, about 15 moving frames and some still ones. The upper
  // bound matters as much as the lower: presenting on every frame would give 25.
  EXPECT_GE(moving, 14);
  EXPECT_LE(moving, 16);
  EXPECT_EQ(Run(10), 0);
}

TEST_F(StillScene, DrawingEveryFrameWhenAsked) {
  // This second driver shares the fixture's runtime but has an empty callback, so the test reads
  // the driver's own count and not the fixture's.
  app::FrameDriver every(*runtime, {.prefs = {}, .skipStillFrames = false}, [] {});
  for (int i = 0; i < 5; ++i) every.Frame(kFrame);
  EXPECT_EQ(every.framesPresented(), 5);
}

// --- preferences -------------------------------------------------------------

int StoredInt(const fs::path& dataFolder, const char* key) {
  // A second store opened on the folder reads what was written to disk, not what the running game
  // holds in memory. A missing key gives -1, which differs from the 3 and 4 stored below.
  engine::PreferenceStore onDisk(dataFolder);
  return onDisk.GetInt(key, -1);
}

TEST_F(StillScene, PreferencesReachTheDiskAfterTheFrameThatChangedThem) {
  runtime->platform().prefs->SetInt("volume", 3);
  driver->Frame(kFrame);
  EXPECT_EQ(StoredInt(runtime->dataFolder(), "volume"), 3);

  // Without the policy they wait for the store's own flush (at exit).
  app::FrameDriver atExit(
      *runtime, {.prefs = {.afterChangingFrame = false, .onPause = false}, .skipStillFrames = true}, [] {});
  runtime->platform().prefs->SetInt("volume", 4);
  // Only the second driver runs here. A frame of the fixture's own driver would write the 4 and
  // hide the difference.
  atExit.Frame(kFrame);
  EXPECT_EQ(StoredInt(runtime->dataFolder(), "volume"), 3);
}

// The shipped game: its first pause stores the moment of the first run and
// sends how long that run lasted, once per install.
class KilledRun : public ::testing::Test {
 protected:
  // Content is read from the source tree, while data goes to the fixture's temporary folder. Two
  // runtimes started in one test share that folder, so the second finds what the first stored.
  app::RuntimeOptions Options() const {
    app::RuntimeOptions o;
    o.contentDir = (fs::path(TIDYSHELF_SOURCE_DIR) / "content").string();
    o.dataDir = folder.path() / "data";
    return o;
  }
  // Counts the lines that name the event, one per line at most. If the file does not exist,
  // nothing is read and the result is 0.
  int FirstSectionEvents() const {
    std::ifstream in(folder.path() / "data" / "analytics.jsonl");
    int n = 0;
    for (std::string line; std::getline(in, line);)
      n += line.find(game::AnalyticsEvent::TIMES_PER_FIRST_SECTION) != std::string::npos;
    return n;
  }
  engine::testing::TempFolder folder;
};

TEST_F(KilledRun, AfterItsFirstPauseDoesNotSendTheFirstRunAgain) {
  {
    app::GameRuntime runtime(Options());
    ASSERT_TRUE(runtime.Start());
    app::FrameDriver driver(runtime, {}, [] {});
    for (int i = 0; i < 30; ++i) driver.Frame(kFrame);
    runtime.world().SetApplicationPaused(true);
    // Killed while paused: no other frame, and the store never writes at exit.
    engine::PreferenceStore onDisk(runtime.dataFolder());
    EXPECT_TRUE(onDisk.HasKey(game::AnalyticsManager::FIRSTTIME)) << "the first pause did not reach the disk";
    driver.Frame(kFrame);  // the event's line is written after a frame
    // Set last, so the frames above could still write. From here each write step fails, so the
    // runtime's destructor at the end of this block cannot store anything, as if the process had
    // been killed.
    runtime.platform().prefs->SetWriteFaultForTesting([](engine::WriteStep) { return true; });
  }
  EXPECT_EQ(FirstSectionEvents(), 1);
  {
    app::GameRuntime runtime(Options());
    ASSERT_TRUE(runtime.Start());
    app::FrameDriver driver(runtime, {}, [] {});
    for (int i = 0; i < 30; ++i) driver.Frame(kFrame);
    runtime.world().SetApplicationPaused(true);
    // The event's line is written after a frame, so without this one a repeated event could go
    // uncounted.
    driver.Frame(kFrame);
  }
  EXPECT_EQ(FirstSectionEvents(), 1) << "the next run sent the first run's length again";
}

// --- the shipped scenes at rest ------------------------------------------------

struct RestCase {
  const char* name;
  const char* level;
  bool start;  // tap start and leave the level untouched
};

// Derives from KilledRun for its options and folder. Each case gets its own fixture object, so no
// saved data passes from one case to the next.
class ShippedSceneAtRest : public KilledRun, public ::testing::WithParamInterface<RestCase> {};

TEST_P(ShippedSceneAtRest, PresentsNothingOnceSettled) {
  app::GameRuntime runtime(Options());
  ASSERT_TRUE(runtime.Start());
  int presented = 0;
  app::FrameDriver driver(runtime, {}, [&] { ++presented; });
  nlohmann::json doc = {{"level", GetParam().level}, {"actions", nlohmann::json::array()}};
  if (GetParam().start) doc["actions"].push_back({{"start", true}});
  auto script = app::ParseReplay(doc, "rest");
  ASSERT_TRUE(script) << script.message();
  app::ReplaySession session(runtime.world(), runtime.input(), runtime.content());
  ASSERT_TRUE(session.Open(script.value()));
  // The action list has an entry only when start is set, so index 0 exists only in that case.
  if (GetParam().start) {
    ASSERT_TRUE(session.Play(script.value(), 0));
  }
  for (int i = 0; i < 60 * 3; ++i) driver.Frame(kFrame);
  // The first 180 frames, 3 s, are for settling and may present. Clearing the count limits the
  // check to the next 600 frames, 10 s.
  presented = 0;
  for (int i = 0; i < 60 * 10; ++i) driver.Frame(kFrame);
  EXPECT_EQ(presented, 0);
}

// The first two rows open the same level and differ only in the start tap.
INSTANTIATE_TEST_SUITE_P(FrameDriver, ShippedSceneAtRest,
                         ::testing::Values(RestCase{"Lobby", "levels/level_01", false},
                                           RestCase{"FirstLevelWithItsTutorial", "levels/level_01", true},
                                           RestCase{"LockedLevel", "levels/level_08", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
