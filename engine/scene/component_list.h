// The enabled components of one kind on active objects of a world: what the
// frame walks (canvases and graphics, 2D colliders, renderers, cameras,
// lights), without walking the scene.
//
// Components join in their OnEnable and leave in their OnDisable (a subclass
// that overrides those calls the base version), so reading a list costs no
// scene walk and no allocation. A list is a world service created with its
// first member. Order: as joined, except that a leaving member's place is
// taken by the last one; HierarchyOrder() gives the members depth first,
// re-sorted only after a member joined or left or the hierarchy changed.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

#include "engine/scene/indexed_list.h"
#include "engine/scene/world.h"

namespace engine {

template <typename T>
class ComponentList {
 public:
  ComponentList() { items_.reserve(32); }
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;

  // The list of `world`, or null before its first member.
  static const ComponentList* Of(const World& world) { return world.service<ComponentList>(); }

  static void Join(T& c) {
    if (Items::Contains(c)) return;
    ComponentList& list = c.world().template OwnedService<ComponentList>();
    list.items_.Add(c);
    ++list.version_;
  }
  static void Leave(T& c) {
    if (!Items::Contains(c)) return;
    ComponentList* list = c.world().template service<ComponentList>();
    [[maybe_unused]] const bool was = list && list->items_.SwapRemove(c);
    assert(was);
    ++list->version_;
  }

  const std::vector<T*>& items() const { return items_.items(); }
  size_t size() const { return items_.size(); }
  // Changes whenever a member joins or leaves.
  uint64_t version() const { return version_; }

  // The members in hierarchy order (World::HierarchyBefore).
  const std::vector<T*>& HierarchyOrder() const {
    if (items_.empty()) return items_.items();
    const World& world = items_[0]->world();
    if (orderedVersion_ != version_ || orderedHierarchy_ != world.hierarchyVersion()) {
      ordered_.reserve(items_.capacity());  // grows with the list, not member by member
      ordered_.assign(items_.begin(), items_.end());
      std::sort(ordered_.begin(), ordered_.end(),
                [](const T* a, const T* b) { return World::HierarchyBefore(*a, *b); });
      orderedVersion_ = version_;
      orderedHierarchy_ = world.hierarchyVersion();
    }
    return ordered_;
  }

 private:
  // A component is a member of at most one list, that of its kind.
  using Items = IndexedList<T, &Component::listSlot_>;

  Items items_;
  uint64_t version_ = 0;
  mutable std::vector<T*> ordered_;
  mutable uint64_t orderedVersion_ = ~uint64_t{0};
  mutable uint64_t orderedHierarchy_ = ~uint64_t{0};
};

}  // namespace engine
