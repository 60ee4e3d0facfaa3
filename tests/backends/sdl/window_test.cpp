// The window's event mapping: SDL's pointer, touch, key and window events as
// the engine's input, pause state and screen size.
#include "backends/sdl/sdl_window.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using engine::Key;

// Rows count from the top here, as SDL reports them. The last argument names the mouse: 0 is an
// ordinary one, SDL_TOUCH_MOUSEID marks a click that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event MouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// Positions run from 0 to 1 across the window, with y pointing down, and are not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// A repeat other than 0 marks a press that the system generates while the key is held.
SDL_Event KeyDown(SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}
// For a change of size the two data fields are the new width and height.
SDL_Event WindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

class EventRouterTest : public ::testing::Test {
 protected:
  // Window and drawable have the same size, so one window unit is one pixel unless a test changes
  // it.
  EventRouterTest() { router.SetSizes({540, 960}, {540, 960}); }
  // Handled events show in the input's state after a step, and a press or release counts as new
  // for one frame only.
  void Frame() { world.Step(1.f / 60.f); }

  engine::World world;
  engine::Input input{world};
  // Holds on to the world and the input, so it is declared last.
  backends::sdl::EventRouter router{world, input};
};

TEST_F(EventRouterTest, LeftButtonIsThePointerWithRowsCountedFromTheBottom) {
  router.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown());
  // Counted from the bottom: 960 - 200 = 760.
  EXPECT_EQ(input.mousePosition(), glm::vec2(100, 760));

  router.Handle(MouseMotion(300, 900));
  Frame();
  EXPECT_TRUE(input.GetMouseButton());
  EXPECT_EQ(input.mousePosition(), glm::vec2(300, 60));

  router.Handle(MouseButton(SDL_MOUSEBUTTONUP, 300, 900));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonUp());
  EXPECT_FALSE(input.GetMouseButton());
}

TEST_F(EventRouterTest, HighDensityWindowReportsDrawablePixels) {
  // Twice as many pixels as window units each way. The press at (100, 200) is pixel (200, 400)
  // from the top, and 960 - 400 = 560 from the bottom.
  router.SetSizes({270, 480}, {540, 960});
  EXPECT_EQ(world.screenSize(), glm::ivec2(540, 960));
  router.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  Frame();
  EXPECT_EQ(input.mousePosition(), glm::vec2(200, 560));
}

TEST_F(EventRouterTest, IgnoredMouseEventsLeaveThePointerUp) {
  const SDL_Event ignored[] = {
      MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
      MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_MIDDLE),
      // SDL's copy of a touch as a mouse click: the finger event already counted.
      MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
  };
  // A frame after each event, so that one wrongly accepted press cannot hide behind the next
  // event.
  for (const SDL_Event& e : ignored) {
    router.Handle(e);
    Frame();
    EXPECT_FALSE(input.GetMouseButtonDown())
        << "button " << int(e.button.button) << " which " << e.button.which;
    EXPECT_FALSE(input.GetMouseButton());
  }
}

TEST_F(EventRouterTest, FirstFingerIsThePointerInNormalisedCoordinates) {
  router.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown());
  // 0.25 of 540 is 135; 0.25 of 960 is 240 from the top, so 720 from the bottom.
  EXPECT_EQ(input.mousePosition(), glm::vec2(135, 720));

  // A second finger neither moves nor lifts the pointer.
  router.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
  router.Handle(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
  router.Handle(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
  // Nor does the mouse while the finger is down.
  router.Handle(MouseButton(SDL_MOUSEBUTTONUP, 1, 1));
  // One frame takes in the four events above; the pointer must still be held by finger 7 where it
  // was.
  Frame();
  EXPECT_TRUE(input.GetMouseButton());
  EXPECT_EQ(input.mousePosition(), glm::vec2(135, 720));

  router.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 1.f));
  Frame();
  // A y of 1 is the bottom edge, which is row 0.
  EXPECT_EQ(input.mousePosition(), glm::vec2(270, 0));

  router.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 1.f));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonUp());

  // Once it is up, the next finger takes over.
  router.Handle(Finger(SDL_FINGERDOWN, 8, 1.f, 0.f));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown());
  // The top right corner: x of 1 is the full width, and y of 0 is the full height when counted
  // from the bottom.
  EXPECT_EQ(input.mousePosition(), glm::vec2(540, 960));
}

TEST_F(EventRouterTest, KeysReachInputOncePerPress) {
  const struct {
    SDL_Keycode sdl;
    Key key;
  } cases[] = {{SDLK_a, Key::A}, {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape}};
  // The back key of a phone arrives as Escape, so the game needs to handle only one key for going
  // back.
  for (const auto& c : cases) {
    router.Handle(KeyDown(c.sdl));
    Frame();
    EXPECT_TRUE(input.GetKeyDown(c.key)) << SDL_GetKeyName(c.sdl);
    // The key was never released, so this is the same press going on and must not count again.
    router.Handle(KeyDown(c.sdl, /*repeat=*/1));
    Frame();
    EXPECT_FALSE(input.GetKeyDown(c.key)) << "auto-repeat of " << SDL_GetKeyName(c.sdl);
  }
  router.Handle(KeyDown(SDLK_b));
  // Another key must not be taken for A.
  Frame();
  EXPECT_FALSE(input.GetKeyDown(Key::A));
}

TEST_F(EventRouterTest, FocusAndMinimisePauseAndResume) {
  const struct {
    Uint8 event;
    bool paused;
  } steps[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, true}, {SDL_WINDOWEVENT_FOCUS_GAINED, false},
      {SDL_WINDOWEVENT_MINIMIZED, true},  {SDL_WINDOWEVENT_RESTORED, false},
      {SDL_WINDOWEVENT_MOVED, false},
  };
  // No frame is stepped in between: the pause takes effect inside Handle. The last step is an
  // event that has nothing to do with focus and must leave the game running.
  for (const auto& s : steps) {
    router.Handle(WindowEvent(s.event));
    EXPECT_EQ(world.applicationPaused(), s.paused) << "window event " << int(s.event);
  }
}

TEST_F(EventRouterTest, ResizeSetsTheScreenSizeAndQuitEndsTheLoop) {
  router.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280));
  EXPECT_EQ(world.screenSize(), glm::ivec2(720, 1280));
  router.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0));
  Frame();
  // Row 0 from the top lands on 1280, the new height, so the pointer's conversion follows the
  // resize as well.
  EXPECT_EQ(input.mousePosition(), glm::vec2(0, 1280));

  // Handle returns true while the loop should go on and false once it should end.
  EXPECT_TRUE(router.Handle(MouseMotion(1, 1)));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(router.Handle(quit));
  EXPECT_TRUE(router.quitRequested());
}

// The real window on the offscreen driver: events from SDL's queue reach the
// world, and its size is the world's screen.
TEST(SdlWindowTest, OffscreenWindowRoutesQueuedEvents) {
  // SDL picks its video driver when it starts, so this has to be set before the window is created.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  auto window = backends::sdl::SdlWindow::Create({.size = {360, 640}, .vsync = false}, &error);
  ASSERT_NE(window, nullptr) << error;
  EXPECT_STREQ(window->driver(), "offscreen");

  engine::World world;
  engine::Input input{world};
  SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 30, 40);
  // Addressed to this window, as an event from a real mouse would be.
  down.button.windowID = SDL_GetWindowID(window->handle());
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  EXPECT_TRUE(window->PumpEvents(world, input));
  world.Step(1.f / 60.f);
  // No resize event was pushed by the test; the world still takes its size from the window.
  EXPECT_EQ(world.screenSize(), glm::ivec2(360, 640));
  EXPECT_TRUE(input.GetMouseButtonDown());
  // 640 - 40 = 600.
  EXPECT_EQ(input.mousePosition(), glm::vec2(30, 600));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window->PumpEvents(world, input));
}

}  // namespace
