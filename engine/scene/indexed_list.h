// A list of pointers whose members know their place: each member keeps its
// index in one of its own int fields (`Slot`, -1 while it is out), so that
// joining, leaving and asking whether it is in cost no search.
//
//   IndexedList<BoxCollider, &BoxCollider::slot_> colliders;
//   colliders.Add(c);         // appended; nothing when already in
//   colliders.SwapRemove(c);  // the last member takes its place
//   colliders.Vacate(c);      // leaves a null in its place ...
//   colliders.Compact();      // ... until the holes are closed, order kept
//
// SwapRemove keeps nothing of the order; Vacate and Compact keep it, and a walk
// by index that is under way when a member leaves sees no member move. A
// member is in at most one list per slot field.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <typename T, auto Slot>
class IndexedList {
 public:
  IndexedList() = default;
  IndexedList(const IndexedList&) = delete;
  IndexedList& operator=(const IndexedList&) = delete;

  // The member's place, or -1 when it is out.
  static int IndexOf(const T& member) { return member.*Slot; }
  static bool Contains(const T& member) { return IndexOf(member) >= 0; }

  // Appends `member`; false when it was in already.
  bool Add(T& member) {
    int& slot = member.*Slot;
    if (slot >= 0) return false;
    slot = static_cast<int>(items_.size());
    items_.push_back(&member);
    return true;
  }

  // Takes `member` out; the last member moves into its place. False when it
  // was not in this list (its slot is cleared all the same).
  bool SwapRemove(T& member) {
    int& slot = member.*Slot;
    const int at = slot;
    slot = -1;
    if (!Holds(at, member)) return false;
    T* last = items_.back();
    items_[static_cast<size_t>(at)] = last;
    items_.pop_back();
    if (last != &member) last->*Slot = at;
    return true;
  }

  // Takes `member` out, leaving a null in its place until Compact.
  bool Vacate(T& member) {
    int& slot = member.*Slot;
    const int at = slot;
    slot = -1;
    if (!Holds(at, member)) return false;
    items_[static_cast<size_t>(at)] = nullptr;
    if (firstHole_ < 0 || at < firstHole_) firstHole_ = at;
    return true;
  }

  // Closes the holes Vacate left, the members in their order.
  void Compact() {
    if (firstHole_ < 0) return;
    size_t out = static_cast<size_t>(firstHole_);
    for (size_t i = out; i < items_.size(); ++i) {
      T* member = items_[i];
      if (!member) continue;
      member->*Slot = static_cast<int>(out);
      items_[out++] = member;
    }
    items_.resize(out);
    firstHole_ = -1;
  }

  const std::vector<T*>& items() const { return items_; }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // Null at a hole.
  T* operator[](size_t i) const { return items_[i]; }
  typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T*>::const_iterator end() const { return items_.end(); }
  void reserve(size_t n) { items_.reserve(n); }
  size_t capacity() const { return items_.capacity(); }

 private:
  bool Holds(int at, const T& member) const {
    return at >= 0 && static_cast<size_t>(at) < items_.size() && items_[static_cast<size_t>(at)] == &member;
  }

  std::vector<T*> items_;
  int firstHole_ = -1;
};

}  // namespace engine
