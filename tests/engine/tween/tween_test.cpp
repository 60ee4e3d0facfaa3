// Tweens: end values and completions, eases, delays and time scale, killing,
// replacement by property, rotation paths, punches, destroyed targets and
// completions that start or kill tweens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {

constexpr float kFrame = 1.f / 64.f;  // exact in binary, so durations end on a frame

// The manager is built on the world and declared after it, so it is destroyed first. The tween
// functions take no manager argument, yet they need one to exist for the target's world.
class TweenTest : public ::testing::Test {
 protected:
  World world;
  TweenManager tweens{world};
  GameObject* box = world.CreateObject("Box");
  Transform& t = box->transform();

  // Rounds to whole frames: 0.5 s is 32 steps, and 0.5 s less one frame is 31. That lets a test
  // stop exactly one frame before an end.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world.Step(kFrame);
  }
};

// A float property owned by a component, for the generic tween.
class Gauge : public Component {
 public:
  float fill = 0.f;
  float glow = 0.f;
};

// --- end values and completion ------------------------------------------------

struct EndCase {
  // start has to begin a tween of 0.5 s, because the test counts its frames by that length. Both
  // members are plain function pointers, so the lambdas given for them cannot capture anything.
  const char* name;
  Tween (*start)(Transform&);
  void (*expectAtEnd)(const Transform&);
};

class TweenEndTest : public TweenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TweenEndTest, LandsExactlyOnTargetAndCompletesOnceAfterIt) {
  // A parent that moves, turns and scales, so world and local values differ.
  GameObject* parent = world.CreateObject("Parent");
  parent->transform().setLocalPosition({1.f, 2.f, 3.f});
  parent->transform().setLocalEulerAngles({0.f, 90.f, 0.f});
  t.SetParent(&parent->transform(), false);
  t.setLocalPosition({0.5f, 0.5f, 0.5f});

  int completions = 0;
  GetParam().start(t).OnComplete([&] {
    ++completions;
    GetParam().expectAtEnd(t);  // the value is already on target when the completion runs
  });
  // Stops after 31 of the 32 frames; the next single frame must bring the completion.
  Run(0.5f - kFrame);
  EXPECT_EQ(completions, 0) << "completed early";
  Run(kFrame);
  EXPECT_EQ(completions, 1);
  // A further half second with nothing left to do would expose a second completion.
  Run(0.5f);
  EXPECT_EQ(completions, 1) << "completed twice";
  GetParam().expectAtEnd(t);
  EXPECT_EQ(tweens.activeCount(), 0);
}

void ExpectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
// A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
void ExpectSameRotation(glm::quat a, glm::quat b) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f);
}

// The cases with Exact in their name compare local values bit for bit. The world values pass
// through the turned parent and pick up rounding, so those are compared with a tolerance.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenEndTest,
    ::testing::Values(
        EndCase{"Move",
                [](Transform& t) {
                  return tween::Move(t, {4.f, -2.f, 7.f}, 0.5f);
                },
                [](const Transform& t) {
                  ExpectNear(t.position(), {4.f, -2.f, 7.f});
                }},
        EndCase{"MoveXKeepsOtherAxes", [](Transform& t) { return tween::MoveX(t, 9.f, 0.5f); },
                [](const Transform& t) {
                  // Parent at (1,2,3) turned 90 deg: local (0.5,0.5,0.5) is world (1.5,2.5,2.5).
                  ExpectNear(t.position(), {9.f, 2.5f, 2.5f});
                }},
        EndCase{"LocalMoveYExact", [](Transform& t) { return tween::LocalMoveY(t, 2.f, 0.5f); },
                [](const Transform& t) { EXPECT_EQ(t.localPosition(), glm::vec3(0.5f, 2.f, 0.5f)); }},
        EndCase{"LocalMoveExact",
                [](Transform& t) {
                  return tween::LocalMove(t, {-3.f, 0.25f, 8.f}, 0.5f);
                },
                [](const Transform& t) { EXPECT_EQ(t.localPosition(), glm::vec3(-3.f, 0.25f, 8.f)); }},
        EndCase{"ScaleExact",
                [](Transform& t) {
                  return tween::Scale(t, {0.f, 2.f, 3.f}, 0.5f);
                },
                [](const Transform& t) { EXPECT_EQ(t.localScale(), glm::vec3(0.f, 2.f, 3.f)); }},
        EndCase{"RotateInWorld",
                [](Transform& t) {
                  // The parent is turned by 90 degrees, so the local rotation must differ from the
                  // target for the world rotation to match it.
                  return tween::Rotate(t, {30.f, 0.f, 0.f}, 0.5f);
                },
                [](const Transform& t) {
                  ExpectSameRotation(t.rotation(), EulerToQuat({30.f, 0.f, 0.f}));
                }},
        EndCase{"LocalRotate",
                [](Transform& t) {
                  return tween::LocalRotate(t, {0.f, 45.f, 10.f}, 0.5f);
                },
                [](const Transform& t) {
                  ExpectSameRotation(t.localRotation(), EulerToQuat({0.f, 45.f, 10.f}));
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, FloatTweenWritesThroughItsSetterAndEndsExactly) {
  auto* gauge = box->AddComponent<Gauge>();
  gauge->fill = 0.2f;
  int completions = 0;
  tween::To(
      *gauge, [gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; }, 0.9f, 0.5f)
      .SetEase(Ease::Linear)
      .OnComplete([&] { ++completions; });
  Run(0.25f);
  // Linear and half done: 0.2 + (0.9 - 0.2) / 2 = 0.55.
  EXPECT_NEAR(gauge->fill, 0.55f, 1e-5f);
  // Runs a quarter second past the end. The value must stay at the target and the completion must
  // not repeat.
  Run(0.5f);
  EXPECT_EQ(gauge->fill, 0.9f);
  EXPECT_EQ(completions, 1);
}

// --- eases, delay, time scale ---------------------------------------------------

TEST_F(TweenTest, DefaultEaseIsOutQuadAndLinearIsStraight) {
  GameObject* other = world.CreateObject("Other");
  tween::LocalMoveX(t, 1.f, 1.f);
  tween::LocalMoveX(other->transform(), 1.f, 1.f).SetEase(Ease::Linear);
  Run(0.5f);
  // Halfway in time, the default ease gives 1 - 0.5 * 0.5 = 0.75, while the linear tween is at
  // 0.5.
  EXPECT_NEAR(t.localPosition().x, 0.75f, 1e-5f);
  EXPECT_NEAR(other->transform().localPosition().x, 0.5f, 1e-5f);
}

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndBendTheRightWay) {
  struct Case {
    Ease ease;
    float atQuarter;
  };
  // Worked out at a quarter of the time: InQuad is 0.25 squared, OutQuad 1 - 0.75 squared =
  // 0.4375, InOutQuad 2 * 0.0625 = 0.125, OutCubic 1 - 0.75 cubed = 0.578125, InOutSine (1 - cos
  // 45 degrees) / 2 and OutSine sin 22.5 degrees.
  const Case cases[] = {{Ease::Linear, 0.25f},          {Ease::InQuad, 0.0625f},
                        {Ease::OutQuad, 0.4375f},       {Ease::InOutQuad, 0.125f},
                        {Ease::OutCubic, 0.578125f},    {Ease::InCubic, 0.015625f},
                        {Ease::InOutSine, 0.14644661f}, {Ease::OutSine, 0.38268343f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // Both ends are compared exactly, since a tween can land on its target only if the curve gives
    // a true 0 and 1.
    EXPECT_EQ(Evaluate(c.ease, 0.f), 0.f);
    EXPECT_EQ(Evaluate(c.ease, 1.f), 1.f);
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.atQuarter, 1e-5f);
  }
  // Symmetric in-out curves pass through the middle.
  for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine, Ease::InOutBack})
    EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5f);
  // Back overshoots its target before settling; out of range input clamps.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.f);
  // InBack is the mirror image: it first pulls back below the start.
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.f);
  EXPECT_EQ(Evaluate(Ease::OutBack, 1.5f), 1.f);
  // Without the clamp, OutQuad at -1 would give 1 - 2 * 2 = -3.
  EXPECT_EQ(Evaluate(Ease::OutQuad, -1.f), 0.f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenMovingBegins) {
  int completions = 0;
  tween::LocalMoveX(t, 10.f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++completions; });
  Run(0.25f);
  EXPECT_EQ(t.localPosition().x, 0.f);
  t.setLocalPosition({6.f, 0.f, 0.f});  // moved by someone else during the delay
  // The first quarter second uses up the rest of the delay, the second is half of the movement: 6
  // + (10 - 6) / 2 = 8.
  Run(0.25f + 0.25f);
  EXPECT_NEAR(t.localPosition().x, 8.f, 1e-5f);  // halfway from 6, not from 0
  Run(0.25f - kFrame);
  EXPECT_EQ(completions, 0);
  Run(kFrame);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(t.localPosition().x, 10.f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndTheirDelays) {
  int completions = 0;
  tween::LocalMoveX(t, 1.f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  GameObject* delayed = world.CreateObject("Delayed");
  tween::LocalMoveX(delayed->transform(), 1.f, 0.25f).SetDelay(0.5f);
  Run(0.25f);
  world.time().setTimeScale(0.f);
  // Five seconds of frames at scale 0 would finish both tweens many times over if real time
  // counted.
  Run(5.f);
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-5f);
  EXPECT_EQ(delayed->transform().localPosition().x, 0.f);
  EXPECT_EQ(completions, 0);
  world.time().setTimeScale(1.f);
  Run(0.25f);
  EXPECT_EQ(completions, 1);
  // A quarter second before the freeze and one after it make up the 0.5 s delay, so the movement
  // has yet to begin.
  EXPECT_EQ(delayed->transform().localPosition().x, 0.f);  // delay has 0.25 s left
  Run(0.5f);
  EXPECT_EQ(delayed->transform().localPosition().x, 1.f);
}

// --- killing and replacement ----------------------------------------------------

TEST_F(TweenTest, KillingAnObjectStopsItsTweensWithoutCompleting) {
  auto* gauge = box->AddComponent<Gauge>();
  GameObject* other = world.CreateObject("Other");
  int completions = 0;
  // Each tween receives this same callback, so the one counter would show a completion of
  // whichever tween ran it.
  auto count = [&] { ++completions; };
  Tween move = tween::LocalMoveX(t, 1.f, 0.5f).SetEase(Ease::Linear).OnComplete(count);
  tween::Rotate(t, {0.f, 90.f, 0.f}, 0.5f).OnComplete(count);
  tween::To(
      *gauge, [gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; }, 1.f, 0.5f)
      .OnComplete(count);
  Tween survivor = tween::LocalMoveX(other->transform(), 1.f, 0.5f);
  Run(0.25f);
  // The count is three because killing by transform covers the whole object, including the float
  // tween owned by its Gauge component.
  EXPECT_EQ(tween::Kill(t), 3);
  EXPECT_FALSE(move.IsActive());
  EXPECT_TRUE(survivor.IsActive());
  Run(1.f);
  EXPECT_EQ(completions, 0);
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-5f);  // stays where it was stopped
  EXPECT_EQ(other->transform().localPosition().x, 1.f);
  // The same object, now named by its GameObject: nothing is left to kill.
  EXPECT_EQ(tween::Kill(*box), 0);
}

TEST_F(TweenTest, KillOfOneTweenCompletesOnlyWhenAsked) {
  int completions = 0;
  Tween a = tween::LocalMoveX(t, 4.f, 1.f).OnComplete([&] { ++completions; });
  Run(0.25f);
  a.Kill();
  a.Kill(true);  // already dead: nothing
  EXPECT_EQ(completions, 0);
  Tween b = tween::Scale(t, {3.f, 3.f, 3.f}, 1.f).SetDelay(1.f).OnComplete([&] { ++completions; });
  // The delay has not even passed, yet completing on kill puts the scale on its target at once and
  // runs the completion before the call returns.
  b.Kill(true);
  EXPECT_EQ(t.localScale(), glm::vec3(3.f));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(b.IsActive());
  // A handle that was never tied to a tween can be asked too and reports inactive.
  EXPECT_FALSE(Tween().IsActive());
}

// Two tweens on the same transform, the second started while the first is moving. firstSurvives
// tells whether the first may still reach its completion.
struct ReplaceCase {
  const char* name;
  Tween (*first)(Transform&);
  Tween (*second)(Transform&);
  bool firstSurvives;
};

class TweenReplaceTest : public TweenTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(TweenReplaceTest, ANewTweenStopsOnlyTheSameProperty) {
  int first = 0, second = 0;
  GetParam().first(t).OnComplete([&] { ++first; });
  // Eight frames into a tween of 32, so the first one is certain to be under way when the second
  // starts.
  Run(0.125f);
  GetParam().second(t).OnComplete([&] { ++second; });
  // Long enough for both to finish, so a missing first completion means that it was stopped and
  // not merely late.
  Run(1.f);
  EXPECT_EQ(first, GetParam().firstSurvives ? 1 : 0);
  EXPECT_EQ(second, 1);
}

// World and local variants count as the same property: LocalMoveX stops Move, and LocalRotate
// stops Rotate. Position, rotation and scale are independent of each other, and so are two single
// axes of the position. A punch works on the scale and therefore replaces a scale tween.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenReplaceTest,
    ::testing::Values(ReplaceCase{"MoveReplacesMove",
                                  [](Transform& t) {
                                    return tween::Move(t, {1.f, 1.f, 1.f}, 0.5f);
                                  },
                                  [](Transform& t) {
                                    return tween::Move(t, {0.f, 5.f, 0.f}, 0.5f);
                                  },
                                  false},
                      ReplaceCase{"RotateLeavesMove",
                                  [](Transform& t) {
                                    return tween::Move(t, {1.f, 1.f, 1.f}, 0.5f);
                                  },
                                  [](Transform& t) {
                                    return tween::Rotate(t, {0.f, 90.f, 0.f}, 0.5f);
                                  },
                                  true},
                      ReplaceCase{"LocalMoveXReplacesMove",
                                  [](Transform& t) {
                                    return tween::Move(t, {1.f, 1.f, 1.f}, 0.5f);
                                  },
                                  [](Transform& t) { return tween::LocalMoveX(t, 3.f, 0.5f); }, false},
                      ReplaceCase{"OtherAxisLeavesAxis",
                                  [](Transform& t) { return tween::LocalMoveX(t, 1.f, 0.5f); },
                                  [](Transform& t) { return tween::LocalMoveY(t, 1.f, 0.5f); }, true},
                      ReplaceCase{"LocalRotateReplacesRotate",
                                  [](Transform& t) {
                                    return tween::Rotate(t, {0.f, 90.f, 0.f}, 0.5f);
                                  },
                                  [](Transform& t) {
                                    return tween::LocalRotate(t, {30.f, 0.f, 0.f}, 0.5f);
                                  },
                                  false},
                      ReplaceCase{"PunchReplacesScale",
                                  [](Transform& t) {
                                    return tween::Scale(t, {2.f, 2.f, 2.f}, 0.5f);
                                  },
                                  [](Transform& t) {
                                    return tween::PunchScale(t, {1.f, 1.f, 1.f}, 0.5f);
                                  },
                                  false},
                      ReplaceCase{"ScaleLeavesMove",
                                  [](Transform& t) { return tween::LocalMoveY(t, 2.f, 0.5f); },
                                  [](Transform& t) {
                                    return tween::Scale(t, {2.f, 2.f, 2.f}, 0.5f);
                                  },
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, ReplacedMoveNoLongerFightsTheNewOne) {
  tween::Move(t, {10.f, 0.f, 0.f}, 1.f);
  Run(0.25f);
  tween::Move(t, {-10.f, 0.f, 0.f}, 0.5f).SetEase(Ease::Linear);
  // Read before the next frame, so this is the place where the new tween takes over.
  const float from = t.position().x;
  Run(0.25f);
  // Halfway between from and -10. The old tween was heading for +10 and would pull x off this
  // value if it were still writing.
  EXPECT_NEAR(t.position().x, (from - 10.f) / 2.f, 1e-4f);
  Run(0.25f);
  // Three quarters of a second after its start the old tween would not have ended either, so it
  // had every chance to disturb the exact end.
  EXPECT_EQ(t.position().x, -10.f);
}

TEST_F(TweenTest, FloatTweensReplaceByOwnerAndPropertyKey) {
  auto* gauge = box->AddComponent<Gauge>();
  // The last argument, the field's address, is the key of the property. The owner alone would not
  // do, as fill and glow belong to the same Gauge.
  auto fill = [gauge](float target) {
    return tween::To(
        *gauge, [gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; }, target, 0.5f,
        &gauge->fill);
  };
  int first = 0, glow = 0;
  fill(1.f).OnComplete([&] { ++first; });
  tween::To(
      *gauge, [gauge] { return gauge->glow; }, [gauge](float v) { gauge->glow = v; }, 1.f, 0.5f, &gauge->glow)
      .OnComplete([&] { ++glow; });
  Run(0.125f);
  // Same owner and same key as the first fill tween, which ends here without completing. The glow
  // tween has another key and carries on.
  fill(0.f);
  Run(1.f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(glow, 1);
  EXPECT_EQ(gauge->fill, 0.f);
}

// --- rotation and punch -----------------------------------------------------------

TEST_F(TweenTest, RotationTakesTheShortestWay) {
  // midYaw is the angle expected at half time, which shows the direction taken; the end value
  // would be the same either way round.
  struct Case {
    float fromYaw, toYaw, midYaw;
  };
  // From 350 to 10 is 20 degrees by way of 0, not 340 back. In the last case, -90 to 91 is 181
  // degrees forwards but 179 backwards, so the middle lies at -90 - 89.5 = -179.5, the same as
  // 180.5.
  for (Case c : {Case{350.f, 10.f, 0.f}, Case{10.f, 350.f, 0.f}, Case{170.f, 190.f, 180.f},
                 Case{-90.f, 90.f + 1.f, 180.f + 0.5f}}) {
    SCOPED_TRACE(c.fromYaw);
    t.setEulerAngles({0.f, c.fromYaw, 0.f});
    tween::Rotate(t, {0.f, c.toYaw, 0.f}, 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    const float yaw = t.eulerAngles().y;
    // remainder brings the difference into -180 to 180, so a yaw of 359.995 counts as 0.005 away
    // from 0 and not as almost a full turn.
    const float offMid = std::abs(std::remainder(yaw - c.midYaw, 360.f));
    EXPECT_LT(offMid, 0.01f) << "yaw " << yaw;
    Run(0.5f);
    ExpectSameRotation(t.rotation(), EulerToQuat({0.f, c.toYaw, 0.f}));
  }
}

TEST_F(TweenTest, PunchSwingsAroundTheStartDecaysAndReturnsExactly) {
  // The two extremes: with 1 the scale swings past its start to the other side, with 0 it stays on
  // the side of the punch.
  for (float elasticity : {1.f, 0.f}) {
    SCOPED_TRACE(elasticity);
    // Sets the start again, so both rounds swing around 2.
    t.setLocalScale({2.f, 2.f, 2.f});
    int completions = 0;
    tween::PunchScale(t, {1.5f, 1.5f, 1.5f}, 0.5f, 4, elasticity).OnComplete([&] { ++completions; });
    float maxEarly = 0.f, maxLate = 0.f, lowest = 2.f;
    const int frames = static_cast<int>(0.5f / kFrame);
    // Runs 31 of the 32 frames and leaves the last for the checks after the loop. The peaks are
    // taken from the first eight frames and from those after frame 24, to compare early swings
    // with late ones.
    for (int i = 0; i < frames - 1; ++i) {
      world.Step(kFrame);
      const float s = t.localScale().x;
      if (i < frames / 4) maxEarly = std::max(maxEarly, s - 2.f);
      if (i >= 3 * frames / 4) maxLate = std::max(maxLate, s - 2.f);
      lowest = std::min(lowest, s);
    }
    EXPECT_GT(maxEarly, 1.f);      // close to the full punch early on
    EXPECT_LT(maxLate, maxEarly);  // and smaller later
    if (elasticity == 0.f) {
      EXPECT_GE(lowest, 2.f);  // never past the start
    } else {
      // More than 0.5 below the start of 2, so the swing back is a real one and no rounding error.
      EXPECT_LT(lowest, 1.5f);  // swings back well past it
    }
    EXPECT_EQ(completions, 0);
    world.Step(kFrame);
    // The last frame restores the start value exactly. Punches repeated on one object therefore do
    // not let its scale drift.
    EXPECT_EQ(t.localScale(), glm::vec3(2.f));
    EXPECT_EQ(completions, 1);
  }
}

// --- lifetime and re-entrancy -----------------------------------------------------

TEST_F(TweenTest, DestroyedTargetIsDroppedSilently) {
  // A second object, so that both ways to lose a target are covered: box is destroyed as a whole,
  // while holder loses only the component that owns the tween.
  auto* holder = world.CreateObject("Holder");
  auto* gauge = holder->AddComponent<Gauge>();
  int completions = 0;
  Tween move = tween::Move(t, {1.f, 2.f, 3.f}, 0.5f).OnComplete([&] { ++completions; });
  tween::To(
      *gauge, [gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; }, 1.f, 0.5f)
      .OnComplete([&] { ++completions; });
  Run(0.25f);
  world.DestroyImmediate(box);
  world.DestroyImmediate(gauge);  // the object stays; its component goes
  // Past the end of both tweens. Their setters would write to freed memory if a frame still
  // reached them.
  Run(1.f);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(move.IsActive());
  move.Kill(true);  // a stale handle is harmless
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, CompletionCanChainTheNextTweenOnTheSameObject) {
  // A pointer swinging between -300 and +300, each leg started by the last.
  std::vector<float> legEnds;
  // A std::function, because the lambda has to call itself by name. It is captured by reference
  // and must outlive the last completion, whereas to is copied, since the parameter is gone by the
  // time a completion runs.
  std::function<void(float)> swing = [&](float to) {
    tween::LocalMoveX(t, to, 1.f).SetEase(Ease::Linear).OnComplete([&, to] {
      legEnds.push_back(t.localPosition().x);
      if (legEnds.size() < 3) swing(-to);
    });
  };
  swing(-300.f);
  Run(1.f);
  ASSERT_EQ(legEnds.size(), 1u);
  EXPECT_EQ(legEnds[0], -300.f);
  Run(0.5f);  // the next leg's first frame is the one after the last leg ended
  // Half of the leg from -300 to 300 is 0, so the new tween started from where the last one ended.
  EXPECT_NEAR(t.localPosition().x, 0.f, 1e-3f);
  // One and a half seconds of movement are left. The rest of the time shows that no fourth leg
  // begins.
  Run(5.f);
  EXPECT_EQ(legEnds, (std::vector<float>{-300.f, 300.f, -300.f}));
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, CompletionsThatKillOthersNeitherSkipNorRepeat) {
  // Four tweens ending in the same frame. The first kills the second; the
  // third kills itself and starts a new tween; the fourth must still run once.
  GameObject* objs[4];
  Tween handles[4];
  std::vector<std::string> ran;
  for (int i = 0; i < 4; ++i) {
    objs[i] = world.CreateObject("O" + std::to_string(i));
    handles[i] = tween::LocalMoveX(objs[i]->transform(), 1.f, 0.25f);
  }
  // Completions are attached after all four tweens exist, because they use each other's objects
  // and handles.
  handles[0].OnComplete([&] {
    ran.push_back("0");
    // Tween 1 is due in this very frame but has not completed yet, so it still counts as killed
    // and its completion must not run.
    EXPECT_EQ(tween::Kill(*objs[1]), 1);
  });
  handles[1].OnComplete([&] { ran.push_back("1"); });
  handles[2].OnComplete([&] {
    ran.push_back("2");
    // Killing a tween from its own completion must neither run that completion again nor disturb
    // the new tween started next.
    handles[2].Kill();
    tween::LocalMoveY(objs[2]->transform(), 5.f, 0.25f).OnComplete([&] { ran.push_back("2b"); });
  });
  handles[3].OnComplete([&] { ran.push_back("3"); });
  Run(0.25f);
  // Completions run in the order the tweens were started, and 2b waits for its own quarter second.
  EXPECT_EQ(ran, (std::vector<std::string>{"0", "2", "3"}));
  Run(0.25f);
  EXPECT_EQ(ran, (std::vector<std::string>{"0", "2", "3", "2b"}));
  // x keeps the end value of the first tween; the new one moved y alone.
  EXPECT_EQ(objs[2]->transform().localPosition(), glm::vec3(1.f, 5.f, 0.f));
}

TEST_F(TweenTest, CompletionThatDestroysItsOwnObjectIsSafe) {
  GameObject* other = world.CreateObject("Other");
  int otherDone = 0;
  // Destroys the target while the manager is still handling its tween. From here on, t refers to a
  // transform that is gone and must not be read.
  tween::Scale(t, {0.f, 0.f, 0.f}, 0.25f).OnComplete([&] { world.DestroyImmediate(box); });
  tween::Move(t, {1.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++otherDone; });  // same object, dies with it
  tween::LocalMoveX(other->transform(), 2.f, 0.5f).OnComplete([&] { ++otherDone; });
  Run(1.f);
  // The one completion is that of the other object. The move on box would have ended in the last
  // frame but went with its target.
  EXPECT_EQ(otherDone, 1);
}

TEST(TweenManagerTest, StartingWithoutAManagerLogsAndDoesNothing) {
  LogCapture log;
  // A bare world instead of the fixture, which would bring a manager along.
  World world;
  GameObject* o = world.CreateObject("Lonely");
  // Even with no tween behind it, the returned handle accepts OnComplete, so callers can chain
  // without a check. The callback fails the test if it is ever run.
  Tween t = tween::Move(o->transform(), {1.f, 1.f, 1.f}, 0.1f).OnComplete([] { FAIL(); });
  world.Step(1.f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(o->transform().position(), glm::vec3(0.f));
  EXPECT_TRUE(log.Contains("without a TweenManager"));
}

}  // namespace
}  // namespace engine
