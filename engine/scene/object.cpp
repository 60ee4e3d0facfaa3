/*
 * Backs weak handles with one slot table shared by all objects. Construction claims a slot,
 * destruction frees it for reuse, and a handle resolves only while its generation matches the
 * slot's.
 */
#include "engine/scene/object.h"

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// Slot 0 stays unused so that a zero handle is always empty.
struct SlotTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> free;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Object::Object() {
  SlotTable& t = Table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = this;
  handle_ = {index, t.slots[index].generation};
}

Object::~Object() {
  SlotTable& t = Table();
  Slot& s = t.slots[handle_.index];
  s.object = nullptr;
  // Makes old handles stale before the slot is reused: a handle with index 5, generation 1 no
  // longer matches once slot 5 is at generation 2.
  ++s.generation;
  t.free.push_back(handle_.index);
}

bool Object::IsAlive(ObjectHandle handle) {
  const SlotTable& t = Table();
  return handle.index < t.slots.size() && t.slots[handle.index].generation == handle.generation &&
         t.slots[handle.index].object != nullptr;
}

Object* Object::Resolve(ObjectHandle handle) {
  return IsAlive(handle) ? Table().slots[handle.index].object : nullptr;
}

}  // namespace engine
