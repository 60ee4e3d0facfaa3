// A scene object: name, layer, active flag, one Transform and its components.
// The world owns root objects; every object owns its children and components.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class World;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  // A change reaches every component's OnLayerChanged.
  void setLayer(int layer);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Activation runs wake/enable hooks down the hierarchy; deactivation runs
  // the disable hooks and stops the timed sequences of every component in it.
  void SetActive(bool active);

  // True while the object is being built from a template and its hooks wait.
  bool building() const { return building_; }
  bool persistent() const { return persistent_; }

  template <typename T, typename... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds an already constructed component (used by the type registry).
  Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

  // The first component that is a T. The last few answers are kept per type
  // until a component is added or removed, so per-frame lookups cost no casts
  // (and the cache lives in the object: no allocation).
  template <typename T>
  T* GetComponent() const {
    const void* key = &kTypeKey<T>;
    for (const CachedLookup& e : lookups_)
      if (e.type == key) return static_cast<T*>(e.found);
    T* found = nullptr;
    for (const auto& c : components_)
      if ((found = dynamic_cast<T*>(c.get()))) break;
    lookups_[nextLookup_] = {key, found};
    nextLookup_ = (nextLookup_ + 1) % lookups_.size();
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first in child order;
  // inactive objects only when `includeInactive`.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitDepthFirst(includeInactive, [&](const GameObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    AppendComponentsInChildren(out, includeInactive);
    return out;
  }
  // The same, appended to `out`: per-frame callers reuse one vector.
  template <typename T>
  void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    VisitDepthFirst(includeInactive, [&](const GameObject& o) {
      for (const auto& c : o.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      return true;
    });
  }
  // This object first, then its ancestors.
  template <typename T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Visits this object and its descendants depth first, in child order, while
  // `visit` returns true. Inactive objects (and their subtrees) are skipped
  // unless `includeInactive`.
  template <typename F>
  bool VisitDepthFirst(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!visit(*this)) return false;
    for (const auto& child : transform_.children_)
      if (!child->VisitDepthFirst(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class World;
  friend class Transform;
  GameObject(World& world, std::string name, bool building);
  Component* Attach(std::unique_ptr<Component> component);
  void ComponentsChanged();

  // One address per type: the key of the GetComponent cache.
  template <typename T>
  static constexpr char kTypeKey = 0;
  struct CachedLookup {
    const void* type = nullptr;
    void* found = nullptr;
  };
  void ForgetLookups() const {
    lookups_ = {};
    nextLookup_ = 0;
  }

  World& world_;
  std::string name_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool building_ = false;
  bool persistent_ = false;
  bool destroying_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::array<CachedLookup, 4> lookups_{};  // GetComponent answers, forgotten when components change
  mutable size_t nextLookup_ = 0;                  // the entry the next miss replaces
};

// Shows or hides the object `object` names; nothing once it is gone.
inline void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.get()) o->SetActive(active);
}

// --- templates that need GameObject complete ---

template <typename T>
FieldType FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::Describe() {
  FieldType t = FieldType::Of(FieldKind::ComponentRef);
  t.refType = typeid(T);
  t.findOn = [](GameObject& o) -> Component* { return o.GetComponent<T>(); };
  t.setComponent = [](void* p, Component* c) { *static_cast<Ref<T>*>(p) = dynamic_cast<T*>(c); };
  t.getComponent = [](const void* p) -> Component* { return static_cast<const Ref<T>*>(p)->get(); };
  return t;
}

template <typename T, typename Base>
TypeInfo& TypeRegistry::Register(std::string name) {
  if (auto it = byType_.find(typeid(T)); it != byType_.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = typeid(T);
  info->create = [](GameObject& o) -> Component* { return o.AddComponent<T>(); };
  if constexpr (!std::is_void_v<Base>) {
    static_assert(std::is_base_of_v<Base, T>);
    info->base = Find(typeid(Base));
  }
  if constexpr (Reflectable<T>) {
    TypeBuilder<T> builder(*info);
    T::Reflect(builder);
  }
  TypeInfo& ref = *info;
  byType_[typeid(T)] = info.get();
  byName_[std::move(name)] = std::move(info);
  return ref;
}

}  // namespace engine
