/*
 * Owns the object tree, calls component hooks, steps frames, and resumes coroutines and delayed
 * calls. Step is the path of a frame: input, starts, fixed steps, updates, coroutines, delayed
 * calls, tweens, queued destruction and scene load, then render. Hooks may create, destroy or
 * deactivate objects, so the loops that call them go by index, and handles tell whether an object
 * outlived a hook. Entries that end during a walk are marked or emptied and removed afterwards.
 * The current world, set by Use scopes, decides which store class-level state comes from.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <cassert>

#include "engine/log/log.h"

namespace engine {
namespace {
// Live worlds, newest last; worlds may end in any order.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
// Compares addresses without dereferencing, so it may be asked about a world that has already
// ended.
bool IsLive(const World* world) {
  const auto& live = LiveWorlds();
  return std::find(live.begin(), live.end(), world) != live.end();
}
// Fixed steps per frame are capped so that a long stall does not snowball.
constexpr int kMaxFixedStepsPerFrame = 16;
}  // namespace

// --- class-level state -------------------------------------------------------

uint32_t ClassLevel::NewKey() {
  static uint32_t last = 0;
  return ++last;
}

void ClassStateStore::Clear() {
  // Entries freed here may reach class-level state again: they find a store
  // already empty, never one half freed.
  std::vector<std::shared_ptr<void>> old = std::move(entries_);
  entries_.clear();
  old.clear();
}

ClassStateStore& World::CurrentClassState() {
  if (current_) return current_->classState_;
  // With no current world, callers share this fallback store, so the returned reference is valid
  // even then.
  static ClassStateStore none;
  return none;
}

World::Use::Use(World& world) : previous_(current_) {
  current_ = &world;
  ++entered_;
}

// With A entered and then B, leaving B brings A back, while leaving A, the outermost, keeps A
// current. If the previous world ended inside the scope, the newest live one takes over.
World::Use::~Use() {
  // The outermost scope leaves its world current; an inner one hands back.
  if (--entered_ > 0 && previous_ != current_)
    current_ = IsLive(previous_) ? previous_ : (LiveWorlds().empty() ? nullptr : LiveWorlds().back());
}

World::World() {
  LiveWorlds().push_back(this);
  // A world made while another runs waits to be entered.
  if (entered_ == 0) current_ = this;
}

World::~World() {
  {
    Use use(*this);
    // Objects go first, so that their hooks still find the tasks and the class-level state in
    // place.
    Clear();
    tasks_.clear();
    // While this world is still current, for whatever the state's own
    // destructors reach.
    classState_.Clear();
  }
  // Done after the Use scope, whose exit as the outermost leaves this world current; the next line
  // then moves on to the newest one left.
  std::erase(LiveWorlds(), this);
  if (current_ == this) current_ = LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}

void World::Clear() {
  // Persistent roots go too. The list is read anew on each pass, since a hook may add or remove
  // roots.
  Use use(*this);
  while (!roots_.empty()) DestroyImmediate(roots_.back().get());
}

// --- objects -------------------------------------------------------------

GameObject* World::NewObject(std::string name, Transform* parent, bool building) {
  std::unique_ptr<GameObject> o(new GameObject(*this, std::move(name), building));
  GameObject* raw = o.get();
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(std::move(o));
  } else {
    roots_.push_back(std::move(o));
  }
  return raw;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, false);
}

// ActivateHierarchy passes over objects marked as building, so the hooks it would call wait for
// FinishBuild.
GameObject* World::CreateObjectForBuild(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, true);
}

void World::FinishBuild(GameObject& root) {
  Use use(*this);
  // The marks are cleared before any hook runs; a child still marked would be skipped by
  // ActivateHierarchy.
  root.VisitDepthFirst(true, [](const GameObject& o) {
    const_cast<GameObject&>(o).building_ = false;
    return true;
  });
  if (root.activeInHierarchy()) ActivateHierarchy(root);
}

std::vector<std::unique_ptr<GameObject>>& World::SiblingsOf(GameObject& o) {
  return o.transform_.parent_ ? o.transform_.parent_->children_ : roots_;
}

// Hands ownership of the object and its subtree to the caller, which must store it elsewhere or
// let it be destroyed. `o` must be in its sibling list.
std::unique_ptr<GameObject> World::Detach(GameObject& o) {
  auto& siblings = SiblingsOf(o);
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &o; });
  assert(it != siblings.end() && "object missing from its parent's children");
  std::unique_ptr<GameObject> owned = std::move(*it);
  siblings.erase(it);
  o.transform_.parent_ = nullptr;
  ++hierarchyVersion_;
  return owned;
}

void World::HookEnable(Component& c) {
  MarkChanged();
  c.enableHooked_ = true;
  // Taken as the baseline, so that CompareVisualStates reports only later changes.
  c.shownState_ = c.VisualState();
  enabled_.Add(c);
  const ObjectHandle h = c.handle();
  c.OnEnable();
  // OnEnable may have destroyed or disabled the component, so its fields are read only after the
  // handle shows it alive.
  if (Object::IsAlive(h) && c.enableHooked_ && !c.started_) QueueStart(c);
}

void World::HookDisable(Component& c) {
  MarkChanged();
  c.enableHooked_ = false;
  // Loops over enabled_ test for null entries; the list is compacted in RunEndOfFrame, after the
  // frame's loops have walked it.
  enabled_.Vacate(c);
  c.OnDisable();
}

void World::QueueStart(Component& c) {
  // Switching a component off and on before RunStarts must not queue it twice.
  if (c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

// Wakes and enables component by component, parents before children: with components A and B the
// order is A.Awake, A.OnEnable, B.Awake, B.OnEnable. awoken_ limits Awake to one call, however
// often the object is switched on.
void World::ActivateHierarchy(GameObject& o) {
  if (o.building_ || o.destroying_ || !o.activeInHierarchy()) return;
  const ObjectHandle self = o.handle();
  // Index loops: a hook may add components or children.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    const ObjectHandle h = c->handle();
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
      if (!Object::IsAlive(self)) return;
      if (!Object::IsAlive(h)) continue;
    }
    // Awake may have disabled the component, switched off the object, or already enabled the
    // component through a nested call.
    if (c->enabled_ && !c->enableHooked_ && o.activeInHierarchy()) HookEnable(*c);
    if (!Object::IsAlive(self)) return;
  }
  for (size_t i = 0; i < o.transform_.children_.size(); ++i) {
    GameObject& child = *o.transform_.children_[i];
    if (child.activeSelf_) ActivateHierarchy(child);
    if (!Object::IsAlive(self) || !o.activeInHierarchy()) return;
  }
}

void World::DeactivateHierarchy(GameObject& o) {
  const ObjectHandle self = o.handle();
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    // Coroutines end here for good; reactivation does not resume them. Delayed calls are left
    // alone, as RunInvokes asks only whether the owner is alive.
    StopCoroutinesOf(*c);
    if (c->enableHooked_) HookDisable(*c);
    if (!Object::IsAlive(self)) return;
  }
  for (size_t i = 0; i < o.transform_.children_.size(); ++i) {
    GameObject& child = *o.transform_.children_[i];
    if (child.activeSelf_) DeactivateHierarchy(child);
    if (!Object::IsAlive(self)) return;
  }
}

void World::RunDestroyHooks(GameObject& o) {
  // Set before any hook, so that a hook destroying this object again returns early from
  // DestroyImmediate.
  o.destroying_ = true;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    StopCoroutinesOf(*c);
    if (c->awoken_) c->OnDestroy();
    c->connections.Clear();
  }
  for (size_t i = 0; i < o.transform_.children_.size(); ++i) RunDestroyHooks(*o.transform_.children_[i]);
}

// Held as a weak reference until RunEndOfFrame, so an entry whose object is gone by then is
// skipped, as is a second entry for the same object.
void World::Destroy(GameObject* object) {
  if (object) destroyQueue_.push_back(object);
}

void World::Destroy(Component* component) {
  if (component) destroyComponentQueue_.push_back(component);
}

// OnDisable runs through the active tree first, then OnDestroy through the whole tree, and only
// then is the object detached and freed along with its children.
void World::DestroyImmediate(GameObject* object) {
  if (!object || object->destroying_) return;
  Use use(*this);
  const ObjectHandle h = object->handle();
  if (!object->building_ && object->activeInHierarchy()) DeactivateHierarchy(*object);
  // An OnDisable hook may have destroyed this object, or started to.
  if (!Object::IsAlive(h) || object->destroying_) return;
  RunDestroyHooks(*object);
  if (!Object::IsAlive(h)) return;
  std::unique_ptr<GameObject> owned = Detach(*object);
  owned.reset();
}

void World::DestroyImmediate(Component* component) {
  if (!component) return;
  GameObject& o = component->gameObject();
  if (o.destroying_) return;
  Use use(*this);
  const ObjectHandle h = component->handle();
  StopCoroutinesOf(*component);
  if (component->enableHooked_) HookDisable(*component);
  if (!Object::IsAlive(h)) return;
  if (component->awoken_) component->OnDestroy();
  if (!Object::IsAlive(h)) return;
  component->connections.Clear();
  // Searched for after the hooks, since they may have added or removed components.
  auto it = std::find_if(o.components_.begin(), o.components_.end(),
                         [&](const auto& p) { return p.get() == component; });
  if (it != o.components_.end()) {
    o.components_.erase(it);
    o.ComponentsChanged();
  }
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // LoadSceneNow looks at persistent_ on roots alone; left under a parent, the object would be
  // destroyed with it.
  if (object->transform_.parent_) object->transform_.SetParent(nullptr, true);
  object->persistent_ = true;
}

// Takes the first match at each level without backtracking: for "A/B" with two roots named A, the
// second is not tried if the first lacks B. An empty path gives null, and "A/" gives A.
GameObject* World::FindByPath(std::string_view path) const {
  const std::vector<std::unique_ptr<GameObject>>* level = &roots_;
  GameObject* found = nullptr;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    found = nullptr;
    for (const auto& o : *level)
      if (o->name() == part) {
        found = o.get();
        break;
      }
    if (!found) return nullptr;
    level = &found->transform_.children_;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return found;
}

namespace {

const GameObject* ParentOf(const GameObject& o) {
  const Transform* p = o.transform().parent();
  return p ? &p->gameObject() : nullptr;
}

int Depth(const GameObject& o) {
  int d = 0;
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) ++d;
  return d;
}

}  // namespace

// Depth-first order, with a parent before its children. The deeper object is lifted to the other's
// depth, then both climb until they share a parent, and the sibling order there decides. Both need
// to be in the same world, as the roots are read from x's world.
bool World::HierarchyBefore(const GameObject& a, const GameObject& b) {
  if (&a == &b) return false;
  const GameObject* x = &a;
  const GameObject* y = &b;
  int dx = Depth(a), dy = Depth(b);
  for (; dx > dy; --dx) x = ParentOf(*x);
  if (x == &b) return false;  // b holds a
  for (; dy > dx; --dy) y = ParentOf(*y);
  if (y == &a) return true;  // a holds b
  while (ParentOf(*x) != ParentOf(*y)) {
    x = ParentOf(*x);
    y = ParentOf(*y);
  }
  const Transform* parent = x->transform().parent();
  const auto& siblings = parent ? parent->children_ : x->world().roots_;
  for (const auto& s : siblings) {
    if (s.get() == x) return true;
    if (s.get() == y) return false;
  }
  return false;
}

bool World::HierarchyBefore(const Component& a, const Component& b) {
  const GameObject& o = a.gameObject();
  if (&o != &b.gameObject()) return HierarchyBefore(o, b.gameObject());
  for (const auto& c : o.components_) {
    // Gives false for a component against itself, as a strict ordering needs.
    if (c.get() == &a) return &a != &b;
    if (c.get() == &b) return false;
  }
  return false;
}

// --- scenes --------------------------------------------------------------

void World::LoadScene(int buildIndex) {
  // Only recorded here; RunEndOfFrame loads it. The last request in a frame wins, and a negative
  // index withdraws a pending one.
  pendingScene_ = buildIndex;
}

void World::LoadSceneNow(int buildIndex) {
  // Checked before anything is destroyed, so a bad index leaves the present scene as it is.
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    log::Error("Scene with build index {} is not in the build list", buildIndex);
    return;
  }
  Use use(*this);
  for (size_t i = roots_.size(); i-- > 0;) {
    // A hook may remove other roots as well, so the index is tested against the present size.
    if (i < roots_.size() && !roots_[i]->persistent_) DestroyImmediate(roots_[i].get());
  }
  sceneIndex_ = buildIndex;
  buildList_[static_cast<size_t>(buildIndex)](*this);
}

// --- frames --------------------------------------------------------------

void World::AddSystem(FrameSystem* system, SystemOrder order) {
  if (std::any_of(systems_.begin(), systems_.end(), [&](const auto& s) { return s.second == system; }))
    return;
  // upper_bound inserts after systems of equal order, so those run in the order they were added.
  const auto after = std::upper_bound(systems_.begin(), systems_.end(), order,
                                      [](SystemOrder o, const auto& s) { return o < s.first; });
  systems_.insert(after, {order, system});
}

void World::RemoveSystem(FrameSystem* system) {
  std::erase_if(systems_, [&](const auto& s) { return s.second == system; });
}

void World::RunSystems(FramePhase phase) {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnFramePhase(phase);
}

void World::RunStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    // Cleared before the checks, so a component found inactive here can be queued again when it is
    // next enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
}

void World::RunFixedSteps() {
  fixedAccumulator_ += time_.deltaTime();
  int steps = 0;
  // The small allowance keeps float rounding from losing a step. A frame 2.5 steps long runs two
  // and carries half a step over.
  while (fixedAccumulator_ >= Time::kFixedDeltaTime - 1e-6f && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= Time::kFixedDeltaTime;
    ++steps;
    for (size_t i = 0; i < enabled_.size(); ++i) {
      Component* c = enabled_[i];
      if (c && c->started_) c->FixedUpdate();
    }
    RunSystems(FramePhase::FixedStep);
  }
  // A frame 40 steps long runs 16 and drops the other 24 instead of carrying them over.
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0.f;
}

void World::RunUpdates() {
  for (size_t i = 0; i < enabled_.size(); ++i) {
    Component* c = enabled_[i];
    // A component first enabled during this pass has not started, so its Update waits for a later
    // frame.
    if (c && c->started_) c->Update();
  }
}

void World::RunEndOfFrame() {
  for (size_t i = 0; i < destroyComponentQueue_.size(); ++i)
    if (Component* c = destroyComponentQueue_[i].get()) DestroyImmediate(c);
  destroyComponentQueue_.clear();
  for (size_t i = 0; i < destroyQueue_.size(); ++i)
    if (GameObject* o = destroyQueue_[i].get()) DestroyImmediate(o);
  destroyQueue_.clear();
  if (pendingScene_ >= 0) {
    const int index = pendingScene_;
    // Reset before loading, so that a LoadScene call made while the new scene is built is kept for
    // the end of the next frame.
    pendingScene_ = -1;
    LoadSceneNow(index);
  }
  enabled_.Compact();
}

void World::Step(float realSeconds) {
  Use use(*this);
  time_.BeginFrame(realSeconds);
  RunSystems(FramePhase::Input);
  RunStarts();
  RunFixedSteps();
  RunUpdates();
  RunCoroutines();
  RunInvokes();
  RunSystems(FramePhase::Tweens);
  RunEndOfFrame();
  // Before the render phase, so that its systems see the frame's version.
  CompareVisualStates();
  RunSystems(FramePhase::Render);
}

// Real seconds until timed work is due: 0 when something is waiting for the next frame, infinity
// when nothing is scheduled. The Update calls of enabled components do not count.
double World::SecondsToNextTimedEvent() const {
  if (!startQueue_.empty() || !destroyQueue_.empty() || !destroyComponentQueue_.empty() || pendingScene_ >= 0)
    return 0.0;
  double next = std::numeric_limits<double>::infinity();
  const double scale = time_.timeScale();
  // Scaled seconds in real ones; stopped time never comes.
  const auto real = [scale](double scaled) {
    // One scaled second at scale 0.5 takes two real ones.
    return scale > 0.f ? scaled / scale : std::numeric_limits<double>::infinity();
  };
  for (const RunningTask& t : tasks_) {
    if (t.task.done() || t.killed || !t.owner) continue;
    switch (t.kind) {
      case WaitRequest::Kind::Scaled:
        next = std::min(next, real(t.until - time_.time()));
        break;
      case WaitRequest::Kind::Real:
        next = std::min(next, t.until - time_.unscaledTime());
        break;
      case WaitRequest::Kind::Frame:
      case WaitRequest::Kind::None:
        return 0.0;
    }
  }
  for (const PendingInvoke& p : invokes_)
    if (!p.done && p.owner) next = std::min(next, real(p.due - time_.time()));
  for (const auto& s : systems_) next = std::min(next, s.second->SecondsToNextEvent());
  return std::max(next, 0.0);
}

void World::CompareVisualStates() {
  // Drawn components keep their look in plain fields that content files,
  // tweens and behaviours write directly; comparing a fingerprint once a frame
  // sees every write without asking each writer to report it.
  bool changed = false;
  for (size_t i = 0; i < enabled_.size(); ++i) {
    Component* c = enabled_[i];
    if (!c) continue;
    const uint64_t state = c->VisualState();
    if (state == c->shownState_) continue;
    // Stored for each changed component, even after the first difference is found; a stale value
    // would report the same change again next frame.
    c->shownState_ = state;
    changed = true;
  }
  if (changed) MarkChanged();
}

void World::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  Use use(*this);
  for (size_t i = 0; i < enabled_.size(); ++i)
    if (Component* c = enabled_[i]) c->OnApplicationPause(paused);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnApplicationPause(paused);
}

// --- timed sequences and delayed calls -------------------------------------

void World::Schedule(RunningTask& t, const WaitRequest& w) {
  t.kind = w.kind;
  switch (w.kind) {
    case WaitRequest::Kind::Scaled:
      t.until = time_.time() + w.seconds;
      break;
    case WaitRequest::Kind::Real:
      t.until = time_.unscaledTime() + w.seconds;
      break;
    case WaitRequest::Kind::Frame:
    case WaitRequest::Kind::None:
      // RunCoroutines waits for a greater frame count: a wait begun in frame 10 resumes in frame
      // 11 at the earliest, even if it began before that frame's coroutine pass.
      t.until = static_cast<double>(time_.frameCount());
      break;
  }
}

// Runs the sequence at once, up to its first wait, and stores it only if it is unfinished and its
// owner is still active. Otherwise the task is dropped, though the returned handle still carries
// its new id.
CoroutineHandle World::StartCoroutine(Component& owner, Task task) {
  if (!task.valid() || !owner.isActiveAndEnabled()) return {};
  const uint64_t id = ++nextTaskId_;
  const ObjectHandle h = owner.handle();
  // Saved because one sequence may start another, and Kill compares against the id of the one
  // running now.
  const uint64_t outer = runningTaskId_;
  runningTaskId_ = id;
  const WaitRequest first = task.Resume();
  runningTaskId_ = outer;
  if (task.done() || !Object::IsAlive(h) || !owner.isActiveAndEnabled()) return {id};
  RunningTask t{id, &owner, std::move(task), WaitRequest::Kind::None, 0.0};
  Schedule(t, first);
  tasks_.push_back(std::move(t));
  return {id};
}

void World::Kill(RunningTask& t) {
  // A sequence cannot destroy its own frame while it runs: mark it, and the
  // loop that resumed it destroys it once it suspends.
  if (t.id == runningTaskId_) {
    t.killed = true;
  } else {
    // The emptied entry stays in tasks_ until RunCoroutines erases it, so a loop over the list is
    // not disturbed.
    t.task.Reset();
  }
}

void World::StopCoroutine(CoroutineHandle handle) {
  for (auto& t : tasks_)
    if (t.id == handle.id) Kill(t);
}

void World::StopCoroutinesOf(const Component& owner) {
  // Handles carry a generation, so a new object in a reused slot does not match an old owner.
  for (auto& t : tasks_)
    if (t.owner.handle() == owner.handle()) Kill(t);
}

size_t World::runningCoroutines() const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const RunningTask& t) {
    return !t.task.done() && !t.killed && t.owner;
  }));
}

void World::RunCoroutines() {
  bool finished = false;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    RunningTask& t = tasks_[i];
    if (t.task.done() || !t.owner) {
      t.task.Reset();  // an owner destroyed elsewhere: drop the frame now
      finished = true;
      continue;
    }
    bool ready = false;
    switch (t.kind) {
      case WaitRequest::Kind::Scaled:
        ready = time_.time() >= t.until;
        break;
      case WaitRequest::Kind::Real:
        ready = time_.unscaledTime() >= t.until;
        break;
      case WaitRequest::Kind::Frame:
      case WaitRequest::Kind::None:
        ready = static_cast<double>(time_.frameCount()) > t.until;
        break;
    }
    if (!ready) continue;
    // Resume through a copy of the coroutine handle: the sequence may start
    // others, which grows the vector and moves its entries.
    Task::Handle h = t.task.handle();  // not const: libc++ 13's resume() is not const
    runningTaskId_ = t.id;
    h.promise().request = {};
    h.resume();
    runningTaskId_ = 0;
    // `t` may dangle after the resume; the index still fits, as finished entries are erased only
    // after the loop.
    RunningTask& slot = tasks_[i];
    if (slot.killed || h.done()) {
      slot.task.Reset();
      finished = true;
      continue;
    }
    Schedule(slot, h.promise().request);
  }
  if (finished) std::erase_if(tasks_, [](const RunningTask& t) { return t.task.done(); });
}

void World::Invoke(Component& owner, std::string_view method, float delay) {
  const TypeInfo* info = owner.typeInfo();
  // Checked now, so that an unknown name is logged at the request instead of when the call is due.
  if (!info || !info->FindMethod(method)) {
    log::Error("Trying to Invoke method {}.{} couldn't be called.", info ? info->name : "?", method);
    return;
  }
  invokes_.push_back({&owner, std::string(method), time_.time() + delay});
}

void World::CancelInvokesOf(const Component& owner) {
  // Marked, not erased: this may run from inside a delayed call.
  for (auto& p : invokes_)
    if (p.owner.handle() == owner.handle()) p.done = true;
}

bool World::IsInvoking(const Component& owner, std::string_view method) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) {
    return !p.done && p.owner.handle() == owner.handle() && p.method == method;
  });
}

void World::RunInvokes() {
  if (invokes_.empty()) return;
  // Calls scheduled by a call are appended and wait for a later frame.
  const size_t n = invokes_.size();
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    if (!invokes_[i].owner) {
      invokes_[i].done = true;
      any = true;
      continue;
    }
    if (invokes_[i].done || time_.time() < invokes_[i].due) continue;
    // Marked before the call, so the method can schedule itself again and IsInvoking does not
    // count the call in progress.
    invokes_[i].done = true;
    any = true;
    Component* c = invokes_[i].owner.get();
    const std::string method = invokes_[i].method;
    if (const MethodInfo* m = c->typeInfo()->FindMethod(method)) m->call(*c);
  }
  if (any) std::erase_if(invokes_, [](const PendingInvoke& p) { return p.done; });
}

}  // namespace engine
