// The order of lifecycle hooks for creation, activation, deactivation,
// destruction and re-parenting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace engine {
namespace {

// Shared by the probes of all tests in this program and not emptied between them, so each test
// clears it before it acts.
std::vector<std::string> g_log;

// Writes its tag and the hook's name to g_log. Updates are written on request only, as they would
// otherwise add a line per frame to logs that are compared whole.
class Probe : public Component {
 public:
  std::string tag = "?";
  void Awake() override { g_log.push_back(tag + ".Awake"); }
  void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
  void Start() override { g_log.push_back(tag + ".Start"); }
  void Update() override {
    if (logUpdates) g_log.push_back(tag + ".Update");
  }
  void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
  void OnApplicationPause(bool p) override { g_log.push_back(tag + (p ? ".Pause" : ".Resume")); }
  bool logUpdates = false;
};

// The tag is set after AddComponent returns. On an active object outside a build, Awake and
// OnEnable have run by then and logged the default "?".
Probe* AddProbe(GameObject* o, const std::string& tag) {
  auto* p = o->AddComponent<Probe>();
  p->tag = tag;
  return p;
}

// Builds parent P with child C (both probed) through the template path, so the
// tags are set before any hook runs.
struct Pair {
  GameObject* parent;
  GameObject* child;
};
// The child's active state is set before FinishBuild, so an inactive child is not woken there.
// FinishBuild is called on the parent alone and covers the child too.
Pair BuildPair(World& w, bool childActive = true) {
  GameObject* p = w.CreateObjectForBuild("P");
  GameObject* c = w.CreateObjectForBuild("C", &p->transform());
  AddProbe(p, "P");
  AddProbe(c, "C");
  c->SetActive(childActive);
  w.FinishBuild(*p);
  return {p, c};
}

// One row of the table: act changes a world that has already run a frame, and expected is the full
// log it must leave. act is a plain function pointer, so its lambdas cannot capture and get what
// they need as arguments.
struct HookCase {
  const char* name;
  void (*act)(World&, Pair&);
  std::vector<std::string> expected;
};

class HookOrderTest : public ::testing::TestWithParam<HookCase> {};

TEST_P(HookOrderTest, HooksRunInOrder) {
  g_log.clear();
  World w;
  Pair pair = BuildPair(w);
  // Lets both probes start before the action; the clear that follows drops the lines from waking
  // and starting, so the comparison sees just the hooks the action causes.
  w.Step(0.016f);
  g_log.clear();
  GetParam().act(w, pair);
  EXPECT_EQ(g_log, GetParam().expected);
}

// Two orders hold throughout the rows: the parent comes before the child, and when a tree is
// destroyed both OnDisable hooks run before the first OnDestroy. The row's name becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Scene, HookOrderTest,
    ::testing::Values(HookCase{"Deactivate",
                               [](World&, Pair& p) { p.parent->SetActive(false); },
                               {"P.OnDisable", "C.OnDisable"}},
                      HookCase{"Reactivate",
                               [](World&, Pair& p) {
                                 p.parent->SetActive(false);
                                 // Drops the OnDisable lines. The expected log then shows that
                                 // switching on again brings OnEnable but no second Awake.
                                 g_log.clear();
                                 p.parent->SetActive(true);
                               },
                               {"P.OnEnable", "C.OnEnable"}},
                      HookCase{"DestroyAtEndOfFrame",
                               [](World& w, Pair& p) {
                                 w.Destroy(p.parent);
                                 // Marks the moment after Destroy returns: hooks logged before it
                                 // would mean the destruction was not put off to the frame's end.
                                 g_log.push_back("queued");
                                 w.Step(0.016f);
                               },
                               {"queued", "P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
                      HookCase{"DestroyNow",
                               [](World& w, Pair& p) { w.DestroyImmediate(p.parent); },
                               {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
                      HookCase{"DestroyComponent",
                               [](World& w, Pair& p) { w.DestroyImmediate(p.child->GetComponent<Probe>()); },
                               {"C.OnDisable", "C.OnDestroy"}},
                      HookCase{"ReparentUnderInactive",
                               [](World& w, Pair& p) {
                                 GameObject* off = w.CreateObject("Off");
                                 // Off carries no probe and so logs nothing itself. C is disabled
                                 // purely because its new parent is inactive.
                                 off->SetActive(false);
                                 p.child->transform().SetParent(&off->transform());
                               },
                               {"C.OnDisable"}},
                      HookCase{"ReparentToActiveRoot",
                               [](World&, Pair& p) {
                                 p.parent->SetActive(false);
                                 g_log.clear();
                                 // C was inactive only through P, so moving it to the root makes
                                 // it active again. It has woken before and gets OnEnable alone.
                                 p.child->transform().SetParent(nullptr);
                               },
                               {"C.OnEnable"}},
                      HookCase{"DisableComponent",
                               [](World&, Pair& p) {
                                 p.child->GetComponent<Probe>()->setEnabled(false);
                                 p.child->GetComponent<Probe>()->setEnabled(true);
                               },
                               {"C.OnDisable", "C.OnEnable"}},
                      HookCase{"ApplicationPause",
                               [](World& w, Pair&) {
                                 w.SetApplicationPaused(true);
                                 w.SetApplicationPaused(false);
                               },
                               {"P.Pause", "C.Pause", "P.Resume", "C.Resume"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LifecycleTest, CreationRunsWakeEnableThenStartBeforeFirstUpdate) {
  g_log.clear();
  World w;
  Pair p = BuildPair(w);
  // Only P logs updates: finding "P.Update" behind "C.Start" shows that both starts come before
  // the first update.
  p.parent->GetComponent<Probe>()->logUpdates = true;
  // Each probe gets its Awake and OnEnable together before the next one wakes; C.Awake does not
  // come before P.OnEnable.
  EXPECT_EQ(g_log, (std::vector<std::string>{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
  g_log.clear();
  w.Step(0.016f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"P.Start", "C.Start", "P.Update"}));
}

TEST(LifecycleTest, ObjectCreatedInactiveWakesOnFirstActivation) {
  g_log.clear();
  World w;
  Pair p = BuildPair(w, /*childActive=*/false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"P.Awake", "P.OnEnable"}));
  // Gets P.Start out of the way, so that the log after the activation holds C's hooks alone.
  w.Step(0.016f);
  g_log.clear();
  p.child->SetActive(true);
  w.Step(0.016f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"C.Awake", "C.OnEnable", "C.Start"}));
  g_log.clear();
  w.DestroyImmediate(p.parent);
  // Having been woken late, the child now gets its closing hooks like its parent. Compare the next
  // test, where it never woke.
  EXPECT_EQ(g_log, (std::vector<std::string>{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
}

// Hooks come in pairs: without Awake there is no OnDestroy, and without OnEnable no OnDisable.
TEST(LifecycleTest, NeverActivatedObjectGetsNoDestroyHook) {
  g_log.clear();
  World w;
  Pair p = BuildPair(w, /*childActive=*/false);
  g_log.clear();
  w.DestroyImmediate(p.child);
  EXPECT_TRUE(g_log.empty());
}

TEST(LifecycleTest, ComponentAddedAtRunTimeWakesAtOnceAndStartsNextFrame) {
  g_log.clear();
  World w;
  GameObject* o = w.CreateObject("O");
  // A frame has already run when the component is added, so its waking cannot come from the first
  // step.
  w.Step(0.016f);
  auto* probe = o->AddComponent<Probe>();
  probe->tag = "late";  // Awake already ran with the default tag
  probe->logUpdates = true;
  EXPECT_EQ(g_log, (std::vector<std::string>{"?.Awake", "?.OnEnable"}));
  g_log.clear();
  w.Step(0.016f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"late.Start", "late.Update"}));
}

TEST(LifecycleTest, DisabledComponentWakesButStartsOnlyWhenEnabled) {
  g_log.clear();
  World w;
  GameObject* o = w.CreateObjectForBuild("O");
  Probe* p = AddProbe(o, "D");
  // Disabled before FinishBuild, on an active object: Awake depends on the object, while OnEnable
  // and Start also need the component enabled.
  p->setEnabled(false);
  w.FinishBuild(*o);
  w.Step(0.016f);
  EXPECT_EQ(g_log, std::vector<std::string>{"D.Awake"});
  g_log.clear();
  p->setEnabled(true);
  w.Step(0.016f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"D.OnEnable", "D.Start"}));
}

// An object that destroys another object from its every-frame hook.
class Destroyer : public Component {
 public:
  // Becomes empty once the target is destroyed, so Update acts on the first frame and does nothing
  // on later ones.
  Ref<GameObject> target;
  void Update() override {
    if (target) world().DestroyImmediate(target.get());
  }
};

TEST(LifecycleTest, DestroyingDuringUpdateSkipsTheVictimAndEmptiesReferences) {
  g_log.clear();
  World w;
  // The destroyer is created ahead of the pair, and the test relies on it updating first: if C had
  // its turn before, "C.Update" would be in the log.
  GameObject* a = w.CreateObject("A");
  auto* d = a->AddComponent<Destroyer>();
  Pair p = BuildPair(w);
  p.child->GetComponent<Probe>()->logUpdates = true;
  // Taken while the objects live; the raw pointers in p must not be followed after the step.
  Ref<Probe> childProbe = p.child->GetComponent<Probe>();
  Ref<GameObject> parentRef = p.parent;
  d->target = p.parent;
  w.Step(0.016f);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childProbe);
  EXPECT_EQ(childProbe.get(), nullptr);
  for (const auto& line : g_log) EXPECT_NE(line, "C.Update");
  w.Step(0.016f);  // the freed components must not be reached again
}

TEST(LifecycleTest, LoadSceneReplacesTheSceneButKeepsPersistentObjects) {
  g_log.clear();
  World w;
  // A scene's index is its place in this list: 0 builds First and 1 builds Second.
  w.SetBuildList({[](World& world) { AddProbe(world.CreateObject("First"), "S0"); },
                  [](World& world) { AddProbe(world.CreateObject("Second"), "S1"); }});
  w.LoadSceneNow(0);
  GameObject* keeper = w.CreateObject("Keeper");
  GameObject* child = w.CreateObject("Child", &keeper->transform());
  // Only Child is marked. Its parent Keeper goes with the old scene, and Child must leave it first
  // to survive, hence the path "Child" below.
  w.DontDestroyOnLoad(child);  // moved to the root and kept
  // Just asks for the change; the old scene is replaced during the next Step, unlike with
  // LoadSceneNow.
  w.LoadScene(1);
  EXPECT_NE(w.FindByPath("First"), nullptr);  // still there until the frame ends
  w.Step(0.016f);
  EXPECT_EQ(w.FindByPath("First"), nullptr);
  EXPECT_EQ(w.FindByPath("Keeper"), nullptr);
  EXPECT_NE(w.FindByPath("Child"), nullptr);
  EXPECT_NE(w.FindByPath("Second"), nullptr);
  EXPECT_EQ(w.activeSceneIndex(), 1);
}

}  // namespace
}  // namespace engine
