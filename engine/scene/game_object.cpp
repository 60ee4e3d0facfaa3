/*
 * Owns an object's components and turns changes to its layer, active flag and component list into
 * hooks and world updates. An object counts as active only if it and all its ancestors are, so
 * hooks follow that combined state rather than the object's own flag.
 */
#include "engine/scene/game_object.h"

#include "engine/scene/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, bool building)
    : world_(world), name_(std::move(name)), building_(building), transform_(*this) {}

GameObject::~GameObject() {
  // Children first, then the components, while this object is still whole.
  transform_.children_.clear();
  ForgetLookups();
  components_.clear();
}

void GameObject::ComponentsChanged() {
  ForgetLookups();
  // ComponentList::HierarchyOrder compares this version and sorts again once it differs.
  ++world_.hierarchyVersion_;
}

void GameObject::setLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  World::Use use(world_);
  world_.MarkChanged();  // cameras draw by layer
  // By index: a hook may add components.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnLayerChanged();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Taken before the flag changes: under an inactive parent both readings are false, and only the
  // flag is stored.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  const bool now = activeInHierarchy();
  if (was == now) return;
  World::Use use(world_);
  if (was && !now) world_.DeactivateHierarchy(*this);
  if (!was && now) world_.ActivateHierarchy(*this);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  components_.push_back(std::move(component));
  ComponentsChanged();
  if (!building_ && !destroying_ && activeInHierarchy()) {
    // Awake may destroy the component, so the handle is tested before raw is read again.
    const ObjectHandle h = raw->handle();
    World::Use use(world_);
    raw->awoken_ = true;
    raw->Awake();
    if (Object::IsAlive(h) && raw->enabled_ && activeInHierarchy()) world_.HookEnable(*raw);
  }
  return raw;
}

}  // namespace engine
