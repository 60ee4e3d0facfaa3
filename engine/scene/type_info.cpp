/*
 * Looks up reflected fields and methods by name along the chain of base types, and holds the
 * shared registry that finds a type by registered name or by C++ type. A bound call uses both: the
 * registry gives the component's type, the type gives the method, and the target object supplies
 * the instance.
 */
#include "engine/scene/type_info.h"

#include "engine/scene/game_object.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  // Starting at the most derived type lets its own field hide a base field of the same name.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out = base ? base->AllFields() : std::vector<const FieldInfo*>{};
  for (const auto& f : fields) out.push_back(&f);
  return out;
}

void MethodBinding::Invoke() const {
  GameObject* o = target.get();
  if (!o) return;
  const TypeInfo* type = TypeRegistry::Global().Find(component);
  if (!type) return;
  for (const auto& c : o->components()) {
    const Component& candidate = *c;
    // Compares the exact dynamic type, so a component of a derived type is passed over.
    if (std::type_index(typeid(candidate)) != type->type) continue;
    if (const MethodInfo* m = type->FindMethod(method)) m->call(*c);
    return;
  }
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, info] : byName_) out.push_back(name);
  return out;
}

}  // namespace engine
