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
// The slot is a weak reference, so it also reads as empty once its object is
// gone by any path.
//
// Singleton<T>: the object of T that woke last is Instance; destroying any
// object of T clears it; reading an empty Instance searches the loaded scene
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
class InstanceSlot {
 public:
  T* get() const { return ref_.get(); }
  T* operator->() const { return ref_.operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  // Applies the rule to `self`, which is waking. True when `self` holds the
  // slot afterwards.
  bool Claim(T& self) {
    T* held = ref_.get();
    if (held && held != &self) {
      if constexpr (rule == SecondInstance::TakeLast) {
        ref_ = &self;
        return true;
      } else {
        if constexpr (rule == SecondInstance::DestroyNew || rule == SecondInstance::KeepFirstPersistent)
          self.world().Destroy(&self.gameObject());
        return false;
      }
    }
    ref_ = &self;
    if constexpr (rule == SecondInstance::KeepFirstPersistent)
      self.world().DontDestroyOnLoad(&self.gameObject());
    return true;
  }
  // Empties the slot when `self` holds it.
  void Release(const T& self) {
    if (ref_.get() == &self) ref_.reset();
  }
  void Set(T* object) { ref_ = object; }
  void reset() { ref_.reset(); }

 private:
  Ref<T> ref_;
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
  // Forgets the instance, as a fresh process has none (class-state resets).
  static void ClearInstance() { instance_.reset(); }

 protected:
  void Awake() override { instance_.Claim(static_cast<T&>(*this)); }
  void OnDestroy() override { instance_.reset(); }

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
  // Forgets the instance, as a fresh process has none (class-state resets).
  static void ClearInstance() { instance_.reset(); }

 protected:
  void Awake() override { instance_.Claim(static_cast<T&>(*this)); }
  void OnDestroy() override { instance_.Release(static_cast<const T&>(*this)); }

 private:
  static inline InstanceSlot<T, SecondInstance::KeepFirstPersistent> instance_;
};

}  // namespace engine
