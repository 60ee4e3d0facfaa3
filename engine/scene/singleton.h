// One-instance classes: what happens when a second object of the class wakes.
//
// InstanceSlot<T, rule> is the class-level instance pointer of a behaviour
// class T. The class keeps one as a static member under its own accessor name,
// claims it when an object wakes and releases it when that object is
// destroyed:
//
//   static GameManager* Instance() { return instance_.get(); }
//   static inline engine::InstanceSlot<GameManager, engine::SecondInstance::DestroyNew> instance_;
//   void GameManager::Awake() { instance_.Claim(*this); ... }
//   void GameManager::OnDestroy() { instance_.Release(*this); }
//
// The slot itself is held by each world (world.h): Claim and Release reach
// the world of the object they are given, the other members the current
// world's. So every world has its own instance, and a new world has none.
// The slot is a weak reference, so it also reads as empty once its object is
// gone by any path.
//
// Singleton<T>: the object of T that woke last is Instance; destroying any
// object of T clears it; reading an empty Instance searches the current world
// for an active T and caches it.
//
// PersistentSingleton<T>: the first object of T to wake is Instance and
// survives scene changes; a later one destroys itself when it wakes; reading
// an empty Instance that finds nothing creates a scene object carrying a T.
//
// Subclasses that override Awake or OnDestroy call the base version first.
#pragma once

#include "engine/scene/world.h"

namespace engine {

enum class SecondInstance {
  DestroyNew,           // the first stays; a later object destroys itself (at the end of the frame)
  KeepFirst,            // the first stays; a later object lives on without the slot
  TakeLast,             // a later object takes the slot
  KeepFirstPersistent,  // as DestroyNew, and the first survives scene loads
};

template <typename T, SecondInstance rule>
class InstanceSlot : ClassLevel {
 public:
  constexpr InstanceSlot() = default;

  T* get() const { return Held().get(); }
  T* operator->() const { return Held().operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  // The instance of `world`.
  T* In(World& world) const { return HeldIn(world).get(); }

  // Applies the rule to `self`, which is waking, in its own world. True when
  // `self` holds the slot afterwards.
  bool Claim(T& self) const {
    Ref<T>& ref = HeldIn(self.world());
    T* held = ref.get();
    if (held && held != &self) {
      if constexpr (rule == SecondInstance::TakeLast) {
        ref = &self;
        return true;
      } else {
        if constexpr (rule == SecondInstance::DestroyNew || rule == SecondInstance::KeepFirstPersistent)
          self.world().Destroy(&self.gameObject());
        return false;
      }
    }
    ref = &self;
    if constexpr (rule == SecondInstance::KeepFirstPersistent)
      self.world().DontDestroyOnLoad(&self.gameObject());
    return true;
  }
  // Empties the slot of `self`'s world when `self` holds it.
  void Release(const T& self) const {
    Ref<T>& ref = HeldIn(self.world());
    if (ref.get() == &self) ref.reset();
  }
  void Set(T* object) const { Held() = object; }
  void reset() const { Held().reset(); }
  void ResetIn(World& world) const { HeldIn(world).reset(); }

 private:
  Ref<T>& Held() const { return World::CurrentClassState().Get<Ref<T>>(key()); }
  Ref<T>& HeldIn(World& world) const { return world.classState().Get<Ref<T>>(key()); }
};

template <typename T>
class Singleton : public Component {
 public:
  static T* Instance() {
    if (!instance_) {
      if (World* w = World::Current()) instance_.Set(w->FindObjectOfType<T>());
    }
    return instance_.get();
  }

 protected:
  void Awake() override { instance_.Claim(static_cast<T&>(*this)); }
  void OnDestroy() override { instance_.ResetIn(this->world()); }

 private:
  static inline InstanceSlot<T, SecondInstance::TakeLast> instance_;
};

template <typename T>
class PersistentSingleton : public Component {
 public:
  static T* Instance() {
    if (!instance_) {
      World* w = World::Current();
      if (!w) return nullptr;
      instance_.Set(w->FindObjectOfType<T>());
      if (!instance_) {
        GameObject* o = w->CreateObject(typeid(T).name());
        instance_.Set(o->AddComponent<T>());
      }
    }
    return instance_.get();
  }

 protected:
  void Awake() override { instance_.Claim(static_cast<T&>(*this)); }
  void OnDestroy() override { instance_.Release(static_cast<const T&>(*this)); }

 private:
  static inline InstanceSlot<T, SecondInstance::KeepFirstPersistent> instance_;
};

}  // namespace engine
