/*
 * Forwards a component's requests to its owner and world, and turns changes of the enabled flag
 * into hooks. The flag is stored at once, but hooks wait unless the object is built and active.
 * Most other calls go through owner_ unchecked, so they need an attached component.
 */
#include "engine/scene/component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

Transform& Component::transform() const {
  return owner_->transform();
}
World& Component::world() const {
  return owner_->world();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_ || owner_->building() || !owner_->activeInHierarchy()) return;
  World::Use use(world());
  if (enabled) {
    if (!awoken_) {
      // Set before the call, so that toggling enabled inside Awake cannot enter Awake again.
      awoken_ = true;
      Awake();
    }
    // Awake may have disabled this component, or disabled and re-enabled it through a nested call
    // that already ran the hook.
    if (enabled_ && !enableHooked_) world().HookEnable(*this);
  } else if (enableHooked_) {
    world().HookDisable(*this);
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && !owner_->building() && owner_->activeInHierarchy();
}

CoroutineHandle Component::StartCoroutine(Task task) {
  return world().StartCoroutine(*this, std::move(task));
}
void Component::StopCoroutine(CoroutineHandle handle) {
  world().StopCoroutine(handle);
}
void Component::StopAllCoroutines() {
  world().StopCoroutinesOf(*this);
}
void Component::Invoke(std::string_view method, float delay) {
  world().Invoke(*this, method, delay);
}
void Component::CancelInvoke() {
  world().CancelInvokesOf(*this);
}
bool Component::IsInvoking(std::string_view method) const {
  return world().IsInvoking(*this, method);
}

const TypeInfo* Component::typeInfo() const {
  return TypeRegistry::Global().Find(typeid(*this));
}

}  // namespace engine
