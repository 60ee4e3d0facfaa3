// A behaviour attached to a GameObject, called by the world at fixed moments of
// its life: wake, enable, first frame, every frame, fixed step, disable,
// destroy, and application pause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/scene/event.h"
#include "engine/scene/object.h"
#include "engine/scene/type_info.h"
#include "engine/time/task.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider2D;
template <typename>
class ComponentList;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  // Enabling or disabling runs OnEnable / OnDisable when the object is active.
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Starts a timed sequence owned by this component. It runs at once up to its
  // first wait, and stops when the object is deactivated or destroyed.
  CoroutineHandle StartCoroutine(Task task);
  void StopCoroutine(CoroutineHandle handle);
  void StopAllCoroutines();

  // Calls the method registered under `method` after `delay` seconds of scaled
  // time, unless this component is destroyed first.
  void Invoke(std::string_view method, float delay);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  // The registered type of this component, or null.
  const TypeInfo* typeInfo() const;

 protected:
  friend class World;
  friend class GameObject;
  template <typename>
  friend class ComponentList;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // The object's layer changed; called on every component, enabled or not.
  virtual void OnLayerChanged() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  // A fingerprint of what this component makes the renderer draw (colour,
  // text, mesh, camera settings...), 0 for one that draws nothing. The world
  // compares it once a frame and counts a difference as a visible change.
  virtual uint64_t VisualState() const { return 0; }

  // Subscriptions that last until the component is destroyed (cleared after
  // OnDestroy). Subscriptions bound to enable/disable keep a list of their own
  // and clear it in OnDisable.
  ConnectionList connections;

 private:
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableHooked_ = false;  // OnEnable ran and OnDisable has not yet
  bool startQueued_ = false;
  int updateSlot_ = -1;      // index in the world's list of enabled components
  int listSlot_ = -1;        // index in the ComponentList of its kind while enabled
  uint64_t shownState_ = 0;  // VisualState() when the world last compared it
};

// Builds a VisualState() fingerprint from plain values (FNV-1a over bytes).
class StateHash {
 public:
  template <typename T>
  StateHash& Add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return Bytes(&value, sizeof value);
  }
  StateHash& Add(std::string_view text) {
    Add(text.size());
    return Bytes(text.data(), text.size());
  }
  StateHash& Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
    return *this;
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace engine
