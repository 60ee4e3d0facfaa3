// The world runs the loaded scene: it owns the root objects, calls the
// lifecycle hooks, advances time, timed sequences and delayed calls, runs the
// frame systems (input, physics contacts, tweens, rendering) and destroys
// objects at the end of the frame.
//
// One frame: input -> first-frame hooks -> fixed steps -> every-frame hooks ->
// timed sequences and delayed calls -> tweens -> end-of-frame destruction and
// scene loading -> render.
//
// A world also keeps the class-level state of the classes that run in it (the
// static events, fields and instance slots of world_state.h and singleton.h),
// so that a new world starts with all of it fresh and two worlds side by side
// (a game and a solver) never see each other's.
//
// The current world, whose class-level state those static members reach:
// while a world runs code of its own (a frame, a scene load, a build, any
// hook: wake, enable, disable, destroy, layer change) or inside a World::Use
// scope, that world; outside, the world that did so last, or the one made
// last if that is newer. A world entered while another runs hands back to it
// when done. With no world alive, the members reach a store of no world.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/indexed_list.h"
#include "engine/time/task.h"
#include "engine/time/time.h"

namespace engine {

enum class FramePhase { Input, FixedStep, Tweens, Render };

// A subsystem stepped by the world at one or more phases of every frame.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void OnFramePhase(FramePhase phase) = 0;
  // After the components' OnApplicationPause.
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Seconds of real time until this system next does something at its own
  // accord (0: in the coming frame); infinity when it only reacts.
  virtual double SecondsToNextEvent() const { return std::numeric_limits<double>::infinity(); }
};

// Within each phase the world steps its systems in this order, whatever order
// they were made in.
enum class SystemOrder : int {
  Input,        // latches the pointer and keys the backend reported
  EventSystem,  // routes the latched pointer to the interface
  Physics2D,    // 2D trigger contacts, at fixed steps
  Tweens,       // advances the tweens
  Later,        // tools and tests, after the engine's systems, in the order added
};

class World;

// The class-level state of one world: one entry per static member, created
// on first use with the member's initial value and freed with the world.
class ClassStateStore {
 public:
  ClassStateStore() = default;
  ClassStateStore(const ClassStateStore&) = delete;
  ClassStateStore& operator=(const ClassStateStore&) = delete;

  // The entry of `key` (ClassLevel::key), made from `init` on first use.
  template <typename T, typename... A>
  T& Get(uint32_t key, A&&... init) {
    if (key >= entries_.size()) entries_.resize(key + 1);
    std::shared_ptr<void>& e = entries_[key];
    if (!e) e = std::make_shared<T>(std::forward<A>(init)...);
    return *static_cast<T*>(e.get());
  }
  // Drops every entry: the next use of a member finds its initial value.
  void Clear();

 private:
  std::vector<std::shared_ptr<void>> entries_;
};

// Base of the static members that resolve into the current world: it holds
// only the member's key into a ClassStateStore, handed out on first use (a
// constant-initialised member needs no start-up order).
class ClassLevel {
 public:
  ClassLevel(const ClassLevel&) = delete;
  ClassLevel& operator=(const ClassLevel&) = delete;

 protected:
  constexpr ClassLevel() = default;
  uint32_t key() const {
    if (key_ == 0) key_ = NewKey();
    return key_;
  }

 private:
  static uint32_t NewKey();
  mutable uint32_t key_ = 0;
};

// Base of the world's own systems: while it lives it is the world's `Self`
// service (Self::Of(world)) and a frame system stepped at `order`.
template <typename Self>
class WorldSystem : public FrameSystem {
 public:
  WorldSystem(const WorldSystem&) = delete;
  WorldSystem& operator=(const WorldSystem&) = delete;

  // The system of this kind in `world`, or null.
  static Self* Of(const World& world);

 protected:
  WorldSystem(World& world, SystemOrder order);
  ~WorldSystem() override;

  World& world_;
};

class World {
 public:
  // Fills the world with a scene's objects.
  using SceneBuilder = std::function<void(World&)>;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world (see the head of this file), or null when none is alive.
  static World* Current() { return current_; }
  // The class-level state of the current world, or that of no world.
  static ClassStateStore& CurrentClassState();
  ClassStateStore& classState() { return classState_; }

  // Makes `world` the current world while it lives; afterwards the one
  // current before is again, if it was entered inside another world's run.
  class Use {
   public:
    explicit Use(World& world);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    World* previous_;
  };

  Time& time() { return time_; }
  Random& random() { return random_; }

  // The screen (window or offscreen target) in pixels; portrait by default.
  glm::ivec2 screenSize() const { return screenSize_; }
  void setScreenSize(glm::ivec2 size) {
    if (size != screenSize_) MarkChanged();
    screenSize_ = size;
  }

  // --- objects ---
  // A new active object under `parent` (null: a scene root), last in order.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // A new object whose hooks wait until FinishBuild of its root (templates).
  GameObject* CreateObjectForBuild(std::string name, Transform* parent = nullptr);
  // Ends the build of `root` and its subtree: wake and enable hooks run now
  // for every active object of it, parents before children.
  void FinishBuild(GameObject& root);

  // Destroys at the end of the frame; the object and its subtree stay usable
  // until then.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Destroys at once: disable hooks, then destroy hooks, then the memory.
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);
  // Keeps a root object (moving it to the root if needed) across scene loads.
  void DontDestroyOnLoad(GameObject* object);
  // Destroys every object at once, persistent ones too, last root first, with
  // their hooks: what ending a world does to its scene. The world stays
  // usable; its class-level state stays until ClearClassState.
  void Clear();
  // Forgets the world's class-level state: each static member reads as in a
  // new world (slots empty, events without handlers, fields as declared).
  void ClearClassState() { classState_.Clear(); }

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& r : roots_)
      if (T* c = r->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    AppendObjectsOfType(out, includeInactive);
    return out;
  }
  // The same, appended to `out`: per-frame callers reuse one vector.
  template <typename T>
  void AppendObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (const auto& r : roots_) r->AppendComponentsInChildren(out, includeInactive);
  }
  // An object by "/"-separated path of names from a root ("Canvas/HUD/Bar").
  GameObject* FindByPath(std::string_view path) const;

  // True when `a` comes before `b` depth first: roots in order, a parent
  // before its children, children in order, and on one object components in
  // order. The order of FindObjectsOfType and of drawing.
  static bool HierarchyBefore(const GameObject& a, const GameObject& b);
  static bool HierarchyBefore(const Component& a, const Component& b);
  // Changes whenever objects move in the hierarchy (parent, child order,
  // removal) or components are added or removed, so that orders kept by
  // HierarchyBefore know when to sort again.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }

  // --- scenes ---
  void SetBuildList(std::vector<SceneBuilder> scenes) { buildList_ = std::move(scenes); }
  int sceneCount() const { return static_cast<int>(buildList_.size()); }
  // Replaces the current scene at the end of this frame; persistent objects stay.
  void LoadScene(int buildIndex);
  // Replaces the current scene now (start-up and tests).
  void LoadSceneNow(int buildIndex);
  int activeSceneIndex() const { return sceneIndex_; }

  // --- frames ---
  // Runs one frame that lasted `realSeconds`.
  void Step(float realSeconds);
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }

  // --- what a frame shows ---
  // Grows whenever something the renderer would draw differently may have
  // changed: a transform, the active set or the hierarchy, the screen size,
  // latched input, or the shown state of a drawn component (its
  // VisualState(), compared at the end of every frame). A loop whose picture
  // is still that of this version need not draw again.
  uint64_t visualVersion() const { return visualVersion_ + hierarchyVersion_; }
  // For what the world cannot see change by itself (a renderer's own state).
  void MarkChanged() { ++visualVersion_; }
  // Seconds of real time until the next timed thing is due: a timed
  // sequence's wait, a delayed call, a system's own event (a tween: the
  // coming frame), or 0 when the coming frame has work queued; infinity when
  // nothing is. Behaviours that poll in their every-frame hooks are not seen,
  // so a loop that sleeps this long still wakes now and then.
  double SecondsToNextTimedEvent() const;

  // Steps `system` at every phase from now on, after the systems of an equal
  // or lower order.
  void AddSystem(FrameSystem* system, SystemOrder order = SystemOrder::Later);
  void RemoveSystem(FrameSystem* system);

  // Services: one object per type, found by type (input, physics, tweens...).
  template <typename T>
  void SetService(T* service) {
    services_[typeid(T)] = service;
  }
  // A service the world owns, created on first use and freed with the world
  // (after the scene, so that hooks can still reach it while objects die).
  template <typename T, typename... A>
  T& OwnedService(A&&... args) {
    if (T* existing = service<T>()) return *existing;
    auto owned = std::make_shared<T>(std::forward<A>(args)...);
    T* raw = owned.get();
    ownedServices_.push_back(std::move(owned));
    SetService<T>(raw);
    return *raw;
  }
  template <typename T>
  T* service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- timed sequences and delayed calls (used through Component) ---
  CoroutineHandle StartCoroutine(Component& owner, Task task);
  void StopCoroutine(CoroutineHandle handle);
  void StopCoroutinesOf(const Component& owner);
  void Invoke(Component& owner, std::string_view method, float delay);
  void CancelInvokesOf(const Component& owner);
  bool IsInvoking(const Component& owner, std::string_view method) const;
  size_t runningCoroutines() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct RunningTask {
    uint64_t id;
    Ref<Component> owner;
    Task task;
    WaitRequest::Kind kind;
    double until;         // seconds (scaled or real) or frame number
    bool killed = false;  // stopped while running: destroyed once it suspends
  };
  struct PendingInvoke {
    Ref<Component> owner;
    std::string method;
    double due;
    bool done = false;
  };

  GameObject* NewObject(std::string name, Transform* parent, bool building);
  void ActivateHierarchy(GameObject& o);
  void DeactivateHierarchy(GameObject& o);
  void HookEnable(Component& c);
  void HookDisable(Component& c);
  void RunDestroyHooks(GameObject& o);
  void QueueStart(Component& c);
  void RunStarts();
  void RunFixedSteps();
  void RunUpdates();
  void RunCoroutines();
  void RunInvokes();
  void RunEndOfFrame();
  void RunSystems(FramePhase phase);
  void CompareVisualStates();
  void Schedule(RunningTask& t, const WaitRequest& w);
  void Kill(RunningTask& t);
  std::unique_ptr<GameObject> Detach(GameObject& o);
  std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& o);

  static inline World* current_ = nullptr;
  static inline int entered_ = 0;  // World::Use scopes open

  // Declared first: freed after everything else of the world.
  ClassStateStore classState_;
  Time time_;
  Random random_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  // The enabled components of active objects, in the order enabled; a
  // leaving one leaves a hole until the end of the frame.
  IndexedList<Component, &Component::updateSlot_> enabled_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::vector<RunningTask> tasks_;
  uint64_t nextTaskId_ = 0;
  uint64_t runningTaskId_ = 0;
  std::vector<PendingInvoke> invokes_;
  std::vector<std::pair<SystemOrder, FrameSystem*>> systems_;  // by order, then as added
  std::vector<std::shared_ptr<void>> ownedServices_;           // declared first: freed after services_
  std::unordered_map<std::type_index, void*> services_;
  std::vector<SceneBuilder> buildList_;
  int sceneIndex_ = -1;
  int pendingScene_ = -1;
  float fixedAccumulator_ = 0.f;
  bool paused_ = false;
  glm::ivec2 screenSize_{1080, 1920};
  uint64_t hierarchyVersion_ = 0;
  uint64_t visualVersion_ = 0;
};

// The service is kept under the base type, so that registering needs no cast
// of an object still being made.
template <typename Self>
WorldSystem<Self>::WorldSystem(World& world, SystemOrder order) : world_(world) {
  world_.AddSystem(this, order);
  world_.SetService<WorldSystem>(this);
}

template <typename Self>
WorldSystem<Self>::~WorldSystem() {
  world_.RemoveSystem(this);
  if (world_.service<WorldSystem>() == this) world_.SetService<WorldSystem>(nullptr);
}

template <typename Self>
Self* WorldSystem<Self>::Of(const World& world) {
  return static_cast<Self*>(world.service<WorldSystem>());
}

}  // namespace engine
