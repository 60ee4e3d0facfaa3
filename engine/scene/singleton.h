// Generic one-instance bases for behaviour classes.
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

template <typename T>
class Singleton : public Component {
 public:
  static T* Instance() {
    if (!instance_) {
      if (World* w = World::Current()) instance_ = w->FindObjectOfType<T>();
    }
    return instance_.get();
  }
  // Forgets the instance, as a fresh process has none (class-state resets).
  static void ClearInstance() { instance_.reset(); }

 protected:
  void Awake() override { instance_ = static_cast<T*>(this); }
  void OnDestroy() override { instance_.reset(); }

 private:
  static inline Ref<T> instance_;
};

template <typename T>
class PersistentSingleton : public Component {
 public:
  static T* Instance() {
    if (!instance_) {
      World* w = World::Current();
      if (!w) return nullptr;
      instance_ = w->FindObjectOfType<T>();
      if (!instance_) {
        GameObject* o = w->CreateObject(typeid(T).name());
        instance_ = o->AddComponent<T>();
      }
    }
    return instance_.get();
  }
  // Forgets the instance, as a fresh process has none (class-state resets).
  static void ClearInstance() { instance_.reset(); }

 protected:
  void Awake() override {
    if (!instance_) {
      instance_ = static_cast<T*>(this);
      world().DontDestroyOnLoad(&gameObject());
    } else if (instance_.get() != this) {
      world().Destroy(&gameObject());
    }
  }
  void OnDestroy() override {
    if (instance_.get() == this) instance_.reset();
  }

 private:
  static inline Ref<T> instance_;
};

}  // namespace engine
