// Scripted strokes seen through engine::Input, frame by frame, as a behaviour
// polling the pointer in its per-frame step would see them.
#include "backends/headless/scripted_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace backends::headless {
namespace {

// One frame's reading. down and up mark the frame of the change, while held is true from the down
// frame until the frame before up.
struct Seen {
  bool down, held, up;
  glm::vec2 position;
  bool escape;
};

// Records what the pointer reads in every Update.
class PointerProbe : public engine::Component {
 public:
  // One entry per Update, so the index is the frame number.
  std::vector<Seen> frames;

 protected:
  void Update() override {
    const engine::Input& in = *engine::Input::Of(world());
    frames.push_back({in.GetMouseButtonDown(), in.GetMouseButton(), in.GetMouseButtonUp(), in.mousePosition(),
                      in.GetKeyDown(engine::Key::Escape)});
  }
};

class ScriptedInputTest : public ::testing::Test {
 protected:
  // Declaration order matters: input is built on world and script on input.
  engine::World world;
  engine::Input input{world};
  ScriptedInput script{input};
  PointerProbe* probe = world.CreateObject("probe")->AddComponent<PointerProbe>();
};

TEST_F(ScriptedInputTest, StrokeIsDownThenHeldThenUpAtScriptedPositions) {
  script.Down({100, 200}).MoveTo({200, 400}, 4).Hold(2).Up().Wait(1);
  // 1 frame for Down, 4 for MoveTo, 2 for Hold, 1 for Up and 1 for Wait make 9.
  EXPECT_EQ(script.framesLeft(), 9u);
  EXPECT_EQ(script.Run(world, 1.f / 60.f), 9);
  EXPECT_TRUE(script.Done());

  struct Expect {
    bool down, held, up;
    glm::vec2 position;
  };
  // MoveTo goes in equal steps of (25, 50), and its first frame has already moved. Quarters are
  // exact in floating point, so positions can be compared for equality.
  const std::vector<Expect> expected = {
      {true, true, false, {100, 200}},  {false, true, false, {125, 250}}, {false, true, false, {150, 300}},
      {false, true, false, {175, 350}}, {false, true, false, {200, 400}}, {false, true, false, {200, 400}},
      {false, true, false, {200, 400}}, {false, false, true, {200, 400}}, {false, false, false, {200, 400}},
  };
  ASSERT_EQ(probe->frames.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Seen& s = probe->frames[i];
    EXPECT_EQ(s.down, expected[i].down) << "frame " << i;
    EXPECT_EQ(s.held, expected[i].held) << "frame " << i;
    EXPECT_EQ(s.up, expected[i].up) << "frame " << i;
    EXPECT_EQ(s.position, expected[i].position) << "frame " << i;
  }
}

TEST_F(ScriptedInputTest, TapsAreSeparateStrokes) {
  script.Tap({10, 10}).Tap({20, 20});
  script.Run(world, 0.016f);
  // A tap takes two frames, down and then up, so two taps never merge into one stroke.
  ASSERT_EQ(probe->frames.size(), 4u);
  EXPECT_TRUE(probe->frames[0].down);
  EXPECT_TRUE(probe->frames[1].up);
  EXPECT_TRUE(probe->frames[2].down);
  EXPECT_EQ(probe->frames[2].position, glm::vec2(20, 20));
  EXPECT_TRUE(probe->frames[3].up);
}

TEST_F(ScriptedInputTest, AfterTheScriptThePointerStaysAsLeft) {
  script.Down({5, 5});
  EXPECT_TRUE(script.Step(world, 0.016f));
  // False means that the script had nothing left to play, yet the world was stepped: the probe has
  // a second frame, with the pointer still held.
  EXPECT_FALSE(script.Step(world, 0.016f));
  ASSERT_EQ(probe->frames.size(), 2u);
  EXPECT_FALSE(probe->frames[1].down);
  EXPECT_TRUE(probe->frames[1].held);
}

TEST_F(ScriptedInputTest, KeyPressLastsOneFrameWithoutTouchingThePointer) {
  script.Down({30, 40}).Press(engine::Key::Escape).Hold(1);
  script.Run(world, 0.016f);
  // Press takes a frame of its own between Down and Hold, which makes three.
  ASSERT_EQ(probe->frames.size(), 3u);
  EXPECT_FALSE(probe->frames[0].escape);
  EXPECT_TRUE(probe->frames[1].escape);
  EXPECT_TRUE(probe->frames[1].held);
  EXPECT_FALSE(probe->frames[1].down);
  EXPECT_FALSE(probe->frames[2].escape);
}

}  // namespace
}  // namespace backends::headless
