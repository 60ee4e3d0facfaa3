// Animators play keyframed clips when their boolean parameters change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/animator.h"
#include "engine/render/render_types.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

using P = AnimatedProperty;

// One query against the track and the value it must give. The name becomes the suffix of the
// generated test, so it has to be unique and may hold only letters, digits and underscores.
struct SampleCase {
  const char* name;
  P property;
  float time;
  glm::vec3 expected;
};

class TrackSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TrackSampleTest, InterpolatesBetweenKeys) {
  const SampleCase& c = GetParam();
  // Every case samples these same keys. At 0.75 the time is halfway from 0.5 to 1, giving (1, 2,
  // 0); at 1.25 it is a quarter of the way from 1 to 2, so y falls from 4 to 3 and z rises to
  // 0.25. Times outside 0.5 to 2 take the nearest key's value.
  AnimationTrack track{
      "",
      c.property,
      {{0.5f, glm::vec3(0.f)}, {1.f, glm::vec3(2.f, 4.f, 0.f)}, {2.f, glm::vec3(2.f, 0.f, 1.f)}}};
  const glm::vec3 v = track.Sample(c.time);
  EXPECT_FLOAT_EQ(v.x, c.expected.x);
  EXPECT_FLOAT_EQ(v.y, c.expected.y);
  EXPECT_FLOAT_EQ(v.z, c.expected.z);
}

// The last case separates stepping from blending: at 0.99 a blended x would be 1.96, while an
// Active track must still hold the 0 of its previous key.
INSTANTIATE_TEST_SUITE_P(
    Animation, TrackSampleTest,
    ::testing::Values(SampleCase{"BeforeFirstKey", P::LocalPosition, 0.f, {0.f, 0.f, 0.f}},
                      SampleCase{"HalfwayFirstSpan", P::LocalPosition, 0.75f, {1.f, 2.f, 0.f}},
                      SampleCase{"OnMiddleKey", P::LocalScale, 1.f, {2.f, 4.f, 0.f}},
                      SampleCase{"QuarterSecondSpan", P::LocalEulerAngles, 1.25f, {2.f, 3.f, 0.25f}},
                      SampleCase{"AfterLastKey", P::LocalPosition, 9.f, {2.f, 0.f, 1.f}},
                      SampleCase{"ActiveSteps", P::Active, 0.99f, {0.f, 0.f, 0.f}}),
    [](const auto& info) { return std::string(info.param.name); });

// A lock decoration: Lock (animated) > Chain > Link.
class AnimatorTest : public ::testing::Test {
 protected:
  // The Animator is added before FinishBuild runs on the root, so the whole hierarchy and its
  // component are in place when the build ends.
  void SetUp() override {
    GameObject* lockObject = world.CreateObjectForBuild("Lock");
    chain = world.CreateObjectForBuild("Chain", &lockObject->transform());
    link = world.CreateObjectForBuild("Link", &chain->transform());
    lock = lockObject->AddComponent<Animator>();
    world.FinishBuild(*lockObject);
  }

  // "Open": the lock slides to x = 2 over 1 s and the link vanishes at 0.5 s.
  static std::shared_ptr<const AnimationClip> OpenClip(bool loop = false) {
    // Track paths start below the animated object, with a slash between levels. Activation keys
    // use the same vector values as the others, 1 for on and 0 for off.
    return std::make_shared<AnimationClip>(
        "ChainOpen", 1.f, loop,
        std::vector<AnimationTrack>{
            {"", P::LocalPosition, {{0.f, glm::vec3(0.f)}, {1.f, glm::vec3(2.f, 0.f, 0.f)}}},
            {"Chain/Link", P::Active, {{0.f, glm::vec3(1.f)}, {0.5f, glm::vec3(0.f)}}},
            {"Chain", P::LocalScale, {{0.f, glm::vec3(1.f)}, {1.f, glm::vec3(3.f)}}}});
  }
  // Replaces the whole controller, so a test can swap clips halfway through. Leaving out the
  // second clip binds nothing to false.
  void Bind(std::shared_ptr<const AnimationClip> whenTrue,
            std::shared_ptr<const AnimationClip> whenFalse = {}) {
    lock->controller = std::make_shared<AnimatorController>(
        "Lock", std::vector<AnimatorBinding>{{"Open", std::move(whenTrue), std::move(whenFalse)}});
  }
  float LockX() { return lock->transform().localPosition().x; }

  World world;
  GameObject* chain = nullptr;
  GameObject* link = nullptr;
  Animator* lock = nullptr;
};

TEST_F(AnimatorTest, SetBoolPlaysTheBoundClipInScaledTime) {
  Bind(OpenClip());
  world.Step(0.5f);
  EXPECT_EQ(LockX(), 0.f);  // nothing plays before a parameter changes

  lock->SetBool("Open", true);
  EXPECT_TRUE(lock->GetBool("Open"));
  world.Step(0.25f);
  EXPECT_FLOAT_EQ(LockX(), 0.5f);
  EXPECT_FLOAT_EQ(chain->transform().localScale().y, 1.5f);
  // With the time scale at 0 the clip stays at 0.25 s. At scale 2, the later step of 0.125 adds
  // another 0.25 s, so the clip reaches 0.5 s and x is 1.
  world.time().setTimeScale(0.f);
  world.Step(0.5f);
  EXPECT_FLOAT_EQ(LockX(), 0.5f);
  world.time().setTimeScale(2.f);
  world.Step(0.125f);
  EXPECT_FLOAT_EQ(LockX(), 1.f);
}

TEST_F(AnimatorTest, ActivationTrackDeactivatesTheChild) {
  Bind(OpenClip());
  lock->SetBool("Open", true);
  // The two steps fall on either side of the key at 0.5 s. The chain has only a scale track, so it
  // must stay active while its child is switched off.
  world.Step(0.4f);
  EXPECT_TRUE(link->activeSelf());
  world.Step(0.2f);
  EXPECT_FALSE(link->activeSelf());
  EXPECT_TRUE(chain->activeSelf());
}

TEST_F(AnimatorTest, FinishedClipHoldsItsLastPoseAndLetsGo) {
  Bind(OpenClip());
  lock->SetBool("Open", true);
  // Together the steps make 1.2 s, past the clip's length of 1 s, so the pose has to stop at the
  // final key instead of running beyond it.
  world.Step(0.6f);
  world.Step(0.6f);
  EXPECT_FLOAT_EQ(LockX(), 2.f);
  EXPECT_FALSE(lock->isPlaying());
  // A finished clip must stop writing, or the next step would pull the lock back to x = 2.
  lock->transform().setLocalPosition(glm::vec3(7.f));
  world.Step(0.1f);
  EXPECT_EQ(LockX(), 7.f);
}

TEST_F(AnimatorTest, LoopingClipWraps) {
  Bind(OpenClip(/*loop=*/true));
  lock->SetBool("Open", true);
  // 1.25 s wraps to 0.25 s, a quarter of the slide, so x is 0.5.
  world.Step(0.75f);
  world.Step(0.5f);
  EXPECT_FLOAT_EQ(LockX(), 0.5f);
  EXPECT_TRUE(lock->isPlaying());
}

TEST_F(AnimatorTest, OnlyAChangePlaysAndFalsePlaysItsOwnClip) {
  // Both keys hold x = -1, a value the opening clip never reaches, so the position alone shows
  // which clip wrote it.
  auto close = std::make_shared<AnimationClip>(
      "Close", 1.f, false,
      std::vector<AnimationTrack>{{"", P::LocalPosition, {{0.f, glm::vec3(-1.f)}, {1.f, glm::vec3(-1.f)}}}});
  Bind(OpenClip(), close);
  lock->SetBool("Open", false);  // already false: no clip starts
  world.Step(0.5f);
  EXPECT_EQ(lock->currentClip(), nullptr);

  lock->SetBool("Open", true);
  world.Step(0.5f);
  lock->SetBool("Open", true);  // no restart
  // Playback goes on to 0.75 s and x = 1.5; a restart would have left x at 0.5.
  world.Step(0.25f);
  EXPECT_FLOAT_EQ(LockX(), 1.5f);

  lock->SetBool("Open", false);
  // No step has run since the change: SetBool itself must select the clip and apply its first
  // pose.
  EXPECT_EQ(lock->currentClip(), close.get());
  EXPECT_FLOAT_EQ(LockX(), -1.f);

  Bind(OpenClip());  // no clip for false: turning false stops playback where it stands
  lock->SetBool("Open", true);
  world.Step(0.5f);
  lock->SetBool("Open", false);
  world.Step(0.25f);
  EXPECT_FLOAT_EQ(LockX(), 1.f);
  EXPECT_FALSE(lock->isPlaying());
}

TEST_F(AnimatorTest, DestroyedChildIsSkipped) {
  Bind(OpenClip());
  lock->SetBool("Open", true);
  world.DestroyImmediate(chain);
  // The tracks for the chain and its link have lost their targets, but the lock's own track must
  // still reach 0.75 s.
  world.Step(0.75f);
  EXPECT_FLOAT_EQ(LockX(), 1.5f);

  // Destroyed at the end of this frame, after the animator touched it.
  GameObject* again = world.CreateObject("Chain", &lock->transform());
  world.Destroy(again);
  world.Step(0.1f);
  // The second step runs once the new chain is gone. The clip is then at 0.95 s, still short of
  // its end, so x is 1.9.
  world.Step(0.1f);
  EXPECT_FLOAT_EQ(LockX(), 1.9f);
}

TEST_F(AnimatorTest, UnknownParameterIsLoggedAndIgnored) {
  Bind(OpenClip());
  // The capture has to exist before the call that logs.
  LogCapture log;
  lock->SetBool("Opne", true);
  EXPECT_FALSE(lock->GetBool("Opne"));
  EXPECT_EQ(lock->currentClip(), nullptr);
  EXPECT_TRUE(log.Contains("no parameter 'Opne'"));
}

TEST_F(AnimatorTest, RegisteredWithAControllerField) {
  RegisterRenderTypes();
  const TypeInfo* info = TypeRegistry::Global().Find("Animator");
  ASSERT_NE(info, nullptr);
  const FieldInfo* f = info->FindField("controller");
  ASSERT_NE(f, nullptr);
  auto controller = std::make_shared<AnimatorController>("Lock");
  EXPECT_TRUE(f->type.setAsset(f->address(*lock), controller));
  EXPECT_EQ(lock->controller, controller);
  // An asset of another type is refused through the return value, which lets loading code detect a
  // mismatch.
  EXPECT_FALSE(f->type.setAsset(f->address(*lock), std::make_shared<AnimationClip>("NotAController")));
}

}  // namespace
}  // namespace engine
