// Multicast events with no argument or one, raised synchronously.
//
// Handlers are (object, method) pairs, subscribed and unsubscribed by that
// identity, or free functions identified by the id Subscribe returns. A handler
// removed during a raise is not called afterwards; one added during a raise is
// first called by the next raise; no other handler is skipped or repeated.
// A handler whose object (a GameObject or Component) was destroyed is dropped.
//
// Connect returns a Connection that disconnects the handler when it is
// destroyed, so a subscriber cannot forget to unsubscribe or unsubscribe from
// the wrong publisher. The connection holds only a weak handle to the event: it
// may outlive its publisher.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

using SubscriptionId = uint64_t;

// Owns one subscription: disconnects it when destroyed or reassigned.
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept { *this = std::move(other); }
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      anchor_ = std::move(other.anchor_);
      disconnect_ = std::exchange(other.disconnect_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~Connection() { Disconnect(); }

  // Removes the handler if its event still exists; idempotent.
  void Disconnect() {
    if (!disconnect_) return;
    if (auto event = anchor_.lock()) disconnect_(event.get(), id_);
    anchor_.reset();
    disconnect_ = nullptr;
    id_ = 0;
  }
  // True while the handler is subscribed to a live event.
  bool connected() const { return disconnect_ && !anchor_.expired(); }

 private:
  template <typename... Args>
  friend class Event;
  Connection(std::weak_ptr<void> anchor, void (*disconnect)(void*, SubscriptionId), SubscriptionId id)
      : anchor_(std::move(anchor)), disconnect_(disconnect), id_(id) {}

  std::weak_ptr<void> anchor_;  // points at the event while it lives
  void (*disconnect_)(void*, SubscriptionId) = nullptr;
  SubscriptionId id_ = 0;
};

// The connections of one subscriber, disconnected together (on Clear or when the
// list goes). A component keeps one per subscription lifetime it needs.
class ConnectionList {
 public:
  ConnectionList& operator+=(Connection&& c) {
    list_.push_back(std::move(c));
    return *this;
  }
  void Clear() { list_.clear(); }
  bool empty() const { return list_.empty(); }
  size_t size() const { return list_.size(); }

 private:
  std::vector<Connection> list_;
};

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
    e.id = ++nextId_;
    entries_.push_back(std::move(e));
  }

  // Subscribes (object, method) for as long as the returned connection lives.
  template <typename T>
  Connection Connect(T* object, void (T::*method)(Args...)) {
    Subscribe(object, method);
    return MakeConnection(nextId_);
  }
  Connection Connect(std::function<void(Args...)> handler) {
    return MakeConnection(Subscribe(std::move(handler)));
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
      if (e.alive && e.id == id) {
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

  Connection MakeConnection(SubscriptionId id) {
    if (!anchor_) anchor_ = std::shared_ptr<void>(this, [](void*) {});
    return Connection(
        anchor_, [](void* event, SubscriptionId i) { static_cast<Event*>(event)->Unsubscribe(i); }, id);
  }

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
  // Shared with the connections as a weak handle; it owns nothing (no-op
  // deleter) and dies with the event, so a late connection does nothing.
  std::shared_ptr<void> anchor_;
};

}  // namespace engine
