// Object identity and weak references.
//
// Every GameObject and Component registers in a slot table when constructed and
// leaves it when destroyed. A Ref<T> holds the slot index and its generation, so
// a reference to a destroyed object reads as empty instead of dangling.
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

struct ObjectHandle {
  uint32_t index = 0;  // 0 is never a live slot
  uint32_t generation = 0;
  friend bool operator==(ObjectHandle, ObjectHandle) = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle handle() const { return handle_; }

  // True while `handle` names a live object.
  static bool IsAlive(ObjectHandle handle);
  static Object* Resolve(ObjectHandle handle);

 private:
  ObjectHandle handle_;
};

// A non-owning reference that reads as empty once its target is destroyed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit like a pointer
    if (target) {
      handle_ = static_cast<const Object*>(target)->handle();
      ptr_ = target;
    }
  }
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return handle_.index && Object::IsAlive(handle_) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferenced an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }
  ObjectHandle handle() const { return handle_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  ObjectHandle handle_;
  T* ptr_ = nullptr;
};

}  // namespace engine
