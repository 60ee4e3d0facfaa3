// Timed sequences, delayed calls and the time scale.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Runs coroutines and delayed calls on one component by stepping a World, and checks when each
// resumes, fires or is dropped. The sequences record their progress in a Tracker owned by the
// fixture. A guard living in a coroutine's frame counts the frames destroyed, which tells a
// sequence that has ended from one still waiting. Tests start a sequence or a call, advance the
// world in steps and compare the record.
struct Tracker {
  std::vector<std::string> steps;
  int destroyedLocals = 0;
};

struct LocalGuard {
  Tracker* t;
  // Runs when the coroutine finishes and also when its suspended frame is destroyed, so normal and
  // cancelled ends both count.
  ~LocalGuard() { ++t->destroyedLocals; }
};

class Sequencer : public Component {
 public:
  Tracker* tracker = nullptr;
  int hidden = 0;

  // Invoke looks the method up by this name, so Hide can only be called with a delay because it is
  // reflected here.
  static void Reflect(TypeBuilder<Sequencer>& t) { t.Method("Hide", &Sequencer::Hide); }
  void Hide() { ++hidden; }

  Task Scaled(double seconds) {
    LocalGuard guard{tracker};
    tracker->steps.push_back("begin");
    co_await WaitForSeconds(seconds);
    tracker->steps.push_back("scaled done");
  }
  Task Real(double seconds) {
    co_await WaitForSecondsRealtime(seconds);
    tracker->steps.push_back("real done");
  }
  Task Frames() {
    co_await NextFrame();
    tracker->steps.push_back("frame 1");
    co_await NextFrame();
    tracker->steps.push_back("frame 2");
  }
  Task DeactivateSelfThenContinue() {
    co_await NextFrame();
    // Called from inside the running coroutine, so the sequence being ended is executing at that
    // moment, not suspended.
    gameObject().SetActive(false);
    co_await NextFrame();
    tracker->steps.push_back("must not run");
  }
};

struct SequenceTest : ::testing::Test {
  void SetUp() override {
    TypeRegistry::Global().Register<Sequencer>("Sequencer");
    o = w.CreateObject("o");
    s = o->AddComponent<Sequencer>();
    s->tracker = &tracker;
    // A step of zero length gives the new component a frame without moving the clock; a later test
    // relies on time still being 0.0.
    w.Step(0.f);
  }
  void StepFor(double seconds, float dt = 0.1f) {
    // Steps until the summed time reaches the span, so 0.5 takes five steps of 0.1 and an uneven
    // span overshoots. The margin keeps a sum a hair short of the target from costing one more
    // step.
    for (double t = 0; t < seconds - 1e-9; t += dt) w.Step(dt);
  }
  World w;
  Tracker tracker;
  // Both pointers are borrowed from the world and dangle once the object is destroyed.
  GameObject* o = nullptr;
  Sequencer* s = nullptr;
};

TEST_F(SequenceTest, ScaledWaitEndsAfterItsTimeAndRunsToTheFirstWaitAtOnce) {
  s->StartCoroutine(s->Scaled(0.5));
  EXPECT_EQ(tracker.steps, std::vector<std::string>{"begin"});
  StepFor(0.4);
  EXPECT_EQ(tracker.steps.size(), 1u);
  StepFor(0.1);
  EXPECT_EQ(tracker.steps.back(), "scaled done");
  EXPECT_EQ(tracker.destroyedLocals, 1);
}

TEST_F(SequenceTest, TimeScaleZeroFreezesScaledWaitsAndDelayedCallsButNotRealOnes) {
  s->StartCoroutine(s->Scaled(0.2));
  s->StartCoroutine(s->Real(0.2));
  s->Invoke("Hide", 0.2f);
  w.time().setTimeScale(0.f);
  // Ten steps pass in real time while scaled time stays at 0, so only the realtime wait comes due.
  StepFor(1.0);
  EXPECT_EQ(tracker.steps, (std::vector<std::string>{"begin", "real done"}));
  EXPECT_EQ(s->hidden, 0);
  EXPECT_EQ(w.time().time(), 0.0);
  w.time().setTimeScale(1.f);
  StepFor(0.2);
  EXPECT_EQ(tracker.steps.back(), "scaled done");
  EXPECT_EQ(s->hidden, 1);
}

TEST_F(SequenceTest, NextFrameWaitsOneFrameEach) {
  s->StartCoroutine(s->Frames());
  // Frames already ran to its first wait when it was started, so one step resumes it once and adds
  // one entry.
  w.Step(0.01f);
  EXPECT_EQ(tracker.steps, std::vector<std::string>{"frame 1"});
  w.Step(0.01f);
  EXPECT_EQ(tracker.steps, (std::vector<std::string>{"frame 1", "frame 2"}));
}

TEST_F(SequenceTest, StopDeactivateAndDestroyEndSequencesAndRunTheirDestructors) {
  CoroutineHandle h = s->StartCoroutine(s->Scaled(1.0));
  s->StopCoroutine(h);
  // No step has run since the stop: the frame is destroyed within the call itself.
  EXPECT_EQ(tracker.destroyedLocals, 1);

  s->StartCoroutine(s->Scaled(1.0));
  o->SetActive(false);
  EXPECT_EQ(tracker.destroyedLocals, 2);
  o->SetActive(true);
  // Two seconds is past the one-second wait, so a sequence revived by the reactivation would have
  // added "scaled done".
  StepFor(2.0);
  EXPECT_EQ(tracker.steps, (std::vector<std::string>{"begin", "begin"}));

  s->StartCoroutine(s->Scaled(1.0));
  s->Invoke("Hide", 0.5f);
  w.DestroyImmediate(o);
  EXPECT_EQ(tracker.destroyedLocals, 3);
  StepFor(2.0);  // nothing may reach the freed component
  EXPECT_EQ(tracker.steps.size(), 3u);
  EXPECT_EQ(w.runningCoroutines(), 0u);
}

TEST_F(SequenceTest, ASequenceThatDeactivatesItsOwnObjectStopsThere) {
  s->StartCoroutine(s->DeactivateSelfThenContinue());
  StepFor(0.5);
  EXPECT_TRUE(tracker.steps.empty());
  EXPECT_EQ(w.runningCoroutines(), 0u);
}

TEST_F(SequenceTest, DelayedCallByNameRunsOnceAfterItsDelay) {
  s->Invoke("Hide", 0.25f);
  EXPECT_TRUE(s->IsInvoking("Hide"));
  // Two steps reach 0.2, short of 0.25; the next one reaches 0.3 and fires the call.
  StepFor(0.2);
  EXPECT_EQ(s->hidden, 0);
  StepFor(0.1);
  EXPECT_EQ(s->hidden, 1);
  StepFor(1.0);
  EXPECT_EQ(s->hidden, 1);
  EXPECT_FALSE(s->IsInvoking("Hide"));
}

TEST_F(SequenceTest, DelayedCallOfAnUnknownMethodIsReported) {
  LogCapture log;
  s->Invoke("Nope", 0.1f);
  // The error comes from the Invoke call itself, before any step, and nothing is left pending.
  EXPECT_EQ(log.errors().size(), 1u);
  EXPECT_FALSE(s->IsInvoking("Nope"));
}

// How long a loop at rest may sleep: until the soonest wait or delayed call,
// in real seconds.
TEST_F(SequenceTest, NextTimedEventIsTheSoonestWaitOrCall) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  EXPECT_EQ(w.SecondsToNextTimedEvent(), kNever) << "nothing waits";
  s->StartCoroutine(s->Real(2.0));
  EXPECT_NEAR(w.SecondsToNextTimedEvent(), 2.0, 1e-6);
  s->Invoke("Hide", 0.5f);
  EXPECT_NEAR(w.SecondsToNextTimedEvent(), 0.5, 1e-6);
  w.time().setTimeScale(0.5f);
  EXPECT_NEAR(w.SecondsToNextTimedEvent(), 1.0, 1e-6) << "half-speed time: a scaled half second takes one";
  w.time().setTimeScale(0.f);
  EXPECT_NEAR(w.SecondsToNextTimedEvent(), 2.0, 1e-6) << "stopped time: only the real wait comes";
  w.time().setTimeScale(1.f);
  // Three steps leave 0.5 - 0.3 = 0.2 s on the delayed call, against 1.7 s on the real wait.
  StepFor(0.3);
  EXPECT_NEAR(w.SecondsToNextTimedEvent(), 0.2, 1e-4);
  s->StartCoroutine(s->Frames());
  EXPECT_EQ(w.SecondsToNextTimedEvent(), 0.0) << "a sequence waiting a frame is due in the coming one";
}

}  // namespace
}  // namespace engine
