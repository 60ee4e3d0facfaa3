// The rule of the service objects (the ads facade, the analytics gateway, the
// service start-up): the first object to wake is the instance and survives
// scene changes; a later one destroys itself and does nothing else.
#pragma once

#include "engine/scene/world.h"

namespace game {

// Called when `self` wakes; false when `self` is a later object, now going.
template <typename T>
bool KeepFirstAndSurvive(engine::Ref<T>& instance, T& self) {
  if (!instance) {
    instance = &self;
  } else if (instance.get() != &self) {
    self.world().Destroy(&self.gameObject());
    return false;
  }
  self.world().DontDestroyOnLoad(&self.gameObject());
  return true;
}

}  // namespace game
