// Multicast events with no argument or one, raised synchronously.
//
// Handlers are (object, method) pairs, subscribed and unsubscribed by that
// identity, or free functions identified by the id Subscribe returns. A handler
// removed during a raise is not called afterwards; one added during a raise is
// first called by the next raise; no other handler is skipped or repeated.
// A handler whose object (a GameObject or Component) was destroyed is dropped.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

using SubscriptionId = uint64_t;

template <typename... Args>
class Event {
  static_assert(sizeof...(Args) <= 1, "events carry no argument or one");

 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  template <typename T>
  void Subscribe(T* object, void (T::*method)(Args...)) {
    Entry e;
    e.object = object;
    StoreMethod(e, method);
    e.thunk = [](void* o, const MethodBytes& bytes, Args... a) {
      void (T::*m)(Args...);
      std::memcpy(&m, bytes.data(), sizeof(m));
      (static_cast<T*>(o)->*m)(a...);
    };
    if constexpr (std::is_base_of_v<Object, T>) e.owner = static_cast<Object*>(object)->handle();
    entries_.push_back(std::move(e));
  }

  // Removes the most recent subscription of (object, method), if any.
  template <typename T>
  void Unsubscribe(T* object, void (T::*method)(Args...)) {
    Entry probe;
    StoreMethod(probe, method);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->alive && !it->function && it->object == object && it->method == probe.method) {
        Remove(*it);
        return;
      }
    }
  }

  SubscriptionId Subscribe(std::function<void(Args...)> handler) {
    Entry e;
    e.function = std::move(handler);
    const SubscriptionId id = ++nextId_;
    e.id = id;
    entries_.push_back(std::move(e));
    return id;
  }

  void Unsubscribe(SubscriptionId id) {
    for (auto& e : entries_)
      if (e.alive && e.function && e.id == id) {
        Remove(e);
        return;
      }
  }

  void Raise(Args... args) {
    if (entries_.empty()) return;
    ++raising_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      Entry& e = entries_[i];
      if (!e.alive) continue;
      if (!OwnerAlive(e)) {
        Remove(e);
        continue;
      }
      // Entries stay in place during a raise (a deque only grows at its end and
      // nothing is erased until the outermost raise returns).
      if (e.function) {
        e.function(args...);
      } else {
        e.thunk(e.object, e.method, args...);
      }
    }
    if (--raising_ == 0 && dirty_) {
      std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
      dirty_ = false;
    }
  }

  bool HasSubscribers() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return e.alive && OwnerAlive(e); });
  }
  size_t SubscriberCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return e.alive && OwnerAlive(e); }));
  }
  void Clear() {
    for (auto& e : entries_) e.alive = false;
    if (raising_) {
      dirty_ = true;
    } else {
      entries_.clear();
    }
  }

 private:
  using MethodBytes = std::array<unsigned char, 16>;
  struct Entry {
    void* object = nullptr;
    MethodBytes method{};
    void (*thunk)(void*, const MethodBytes&, Args...) = nullptr;
    std::function<void(Args...)> function;
    SubscriptionId id = 0;
    ObjectHandle owner;
    bool alive = true;
  };

  // Free-function handlers have no owner and are always live.
  static bool OwnerAlive(const Entry& e) { return !e.owner.index || Object::IsAlive(e.owner); }

  template <typename M>
  static void StoreMethod(Entry& e, M method) {
    static_assert(sizeof(M) <= sizeof(MethodBytes));
    std::memcpy(e.method.data(), &method, sizeof(M));
  }

  void Remove(Entry& e) {
    e.alive = false;
    if (raising_) {
      dirty_ = true;
    } else {
      std::erase_if(entries_, [](const Entry& x) { return !x.alive; });
    }
  }

  std::deque<Entry> entries_;
  SubscriptionId nextId_ = 0;
  int raising_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
