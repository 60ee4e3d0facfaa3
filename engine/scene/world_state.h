// Class-level events and fields that belong to a world.
//
// A class declares them as static members, as it would a plain event or
// field, and uses them the same way; each use reaches the current world's
// own copy (world.h says which world is current), made on first use:
//
//   static inline engine::WorldEvent<int> OnMoneyChanged;
//   static inline engine::WorldValue<GameState> gameState = GameState::MENU;
//
//   connections += CallbackManager::OnMoneyChanged.Connect(this, &UIGold::OnMoney);
//   CallbackManager::OnMoneyChanged.Raise(coins);
//   if (UIManager::gameState == UIManager::GameState::GAME) ...
//
// So a new world starts with every handler list empty and every field at its
// declared value, without a list of them anywhere, and two worlds never share
// one. The member itself holds no state; `In(world)` reaches another world's
// copy.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "engine/scene/event.h"
#include "engine/scene/world.h"

namespace engine {

template <typename... Args>
class WorldEvent : ClassLevel {
 public:
  using EventType = Event<Args...>;
  constexpr WorldEvent() = default;

  // The event of the current world / of `world`.
  EventType& get() const { return World::CurrentClassState().Get<EventType>(key()); }
  EventType& In(World& world) const { return world.classState().Get<EventType>(key()); }
  operator EventType&() const { return get(); }

  template <typename T>
  void Subscribe(T* object, void (T::*method)(Args...)) const {
    get().Subscribe(object, method);
  }
  SubscriptionId Subscribe(std::function<void(Args...)> handler) const {
    return get().Subscribe(std::move(handler));
  }
  template <typename T>
  Connection Connect(T* object, void (T::*method)(Args...)) const {
    return get().Connect(object, method);
  }
  Connection Connect(std::function<void(Args...)> handler) const { return get().Connect(std::move(handler)); }
  template <typename T>
  void Unsubscribe(T* object, void (T::*method)(Args...)) const {
    get().Unsubscribe(object, method);
  }
  void Unsubscribe(SubscriptionId id) const { get().Unsubscribe(id); }
  void Raise(Args... args) const { get().Raise(args...); }
  bool HasSubscribers() const { return get().HasSubscribers(); }
  size_t SubscriberCount() const { return get().SubscriberCount(); }
  void Clear() const { get().Clear(); }
};

// A field of the class. A scalar one may be given its initial value; others
// start as their type's default.
template <typename T>
class WorldValue : ClassLevel {
  struct NoInit {};
  static constexpr bool kScalar = std::is_scalar_v<T>;

 public:
  using ValueType = T;
  constexpr WorldValue() = default;
  constexpr WorldValue(T initial)  // NOLINT: declared as `= value`, as a plain field is
      requires kScalar : initial_(initial) {}

  // The field of the current world / of `world`.
  T& get() const { return World::CurrentClassState().Get<T>(key(), Initial()); }
  T& In(World& world) const { return world.classState().Get<T>(key(), Initial()); }
  operator T&() const { return get(); }
  T* operator->() const { return &get(); }

  WorldValue& operator=(const WorldValue&) = delete;
  template <typename U>
  requires std::is_assignable_v<T&, U&&> T& operator=(U&& value) { return get() = std::forward<U>(value); }
  // static_cast<size_t>(gameState), if (action) ...
  template <typename U>
  requires(!std::is_same_v<U, T> && requires(const T& t) { static_cast<U>(t); }) explicit operator U() const {
    return static_cast<U>(get());
  }
  template <typename... A>
  auto operator()(A&&... args) const -> decltype(std::declval<T&>()(std::forward<A>(args)...)) {
    return get()(std::forward<A>(args)...);
  }

  friend bool operator==(const WorldValue& a, const T& b) { return a.get() == b; }
  template <typename R>
  friend auto operator+(const WorldValue& a, const R& b) -> decltype(std::declval<const T&>() + b) {
    return a.get() + b;
  }
  template <typename L>
  friend auto operator+(const L& a, const WorldValue& b) -> decltype(a + std::declval<const T&>()) {
    return a + b.get();
  }

 private:
  T Initial() const {
    if constexpr (kScalar) {
      return initial_;
    } else {
      return T{};
    }
  }

  [[no_unique_address]] std::conditional_t<kScalar, T, NoInit> initial_{};
};

}  // namespace engine

// Formats as the field's value.
template <typename T>
struct fmt::formatter<engine::WorldValue<T>> : fmt::formatter<T> {
  template <typename FormatContext>
  auto format(const engine::WorldValue<T>& v, FormatContext& ctx) const {
    return fmt::formatter<T>::format(v.get(), ctx);
  }
};
