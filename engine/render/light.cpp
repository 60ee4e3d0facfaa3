/*
 * Picks the light earliest in the hierarchy by scanning the per-world list that lights join when
 * enabled and leave when disabled.
 */
#include "engine/render/light.h"

#include "engine/scene/component_list.h"

namespace engine {

const Light* Light::First(const World& world) {
  const ComponentList<Light>* lights = ComponentList<Light>::Of(world);
  if (!lights) return nullptr;
  const Light* first = nullptr;
  for (const Light* l : lights->items())
    if (!first || World::HierarchyBefore(*l, *first)) first = l;
  return first;
}

void Light::OnEnable() {
  ComponentList<Light>::Join(*this);
}

void Light::OnDisable() {
  ComponentList<Light>::Leave(*this);
}

}  // namespace engine
