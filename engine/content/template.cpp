/*
 * Turns a parsed list of nodes into live objects in a World, and answers placement questions about
 * the nodes without building them. Both rest on parents standing before their children in the
 * list. Building goes in fixed stages: create objects and components, write fields, set
 * activation, then finish each top object.
 */
#include "engine/content/template.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/field_ops.h"
#include "engine/scene/world.h"

namespace engine {
namespace content {

void WriteValue(const FieldType& type, void* p, const Value& v, const std::vector<GameObject*>& objects) {
  OpsOf(type.kind).write(type, p, v, objects);
}

}  // namespace content

Template::Template(std::string name, std::vector<content::Node> nodes)
    : Asset(std::move(name)), nodes_(std::move(nodes)) {}

size_t Template::rootCount() const {
  size_t n = 0;
  // Adds 1 for each node without a parent, as the comparison converts to 0 or 1.
  for (const auto& node : nodes_) n += node.parent < 0;
  return n;
}

namespace {

glm::mat4 LocalMatrix(const content::Node& n) {
  // Applied right to left: scale, then rotation, then translation.
  return glm::translate(glm::mat4(1.f), n.position) * glm::mat4_cast(n.rotation) *
         glm::scale(glm::mat4(1.f), n.scale);
}

}  // namespace

glm::mat4 Template::NodeMatrix(size_t index) const {
  // at() throws for an index outside the list, so the unchecked accesses below can rely on it.
  glm::mat4 m = LocalMatrix(nodes_.at(index));
  // Parents come before their children, so the walk up ends.
  for (int p = nodes_[index].parent; p >= 0; p = nodes_[static_cast<size_t>(p)].parent)
    m = LocalMatrix(nodes_[static_cast<size_t>(p)]) * m;
  return m;
}

std::shared_ptr<Template> Template::WithNodeAt(size_t index, glm::vec3 worldPosition) const {
  auto copy = std::make_shared<Template>(name(), nodes_);
  content::Node& n = copy->nodes_.at(index);
  glm::mat4 parent = n.parent >= 0 ? NodeMatrix(static_cast<size_t>(n.parent)) : glm::mat4(1.f);
  // Positions are stored relative to the parent, so the target is taken back through the
  // ancestors' placement. Under an unrotated, unscaled parent at (10, 0, 0), a target of (12, 0,
  // 0) is stored as (2, 0, 0).
  n.position = glm::vec3(glm::inverse(parent) * glm::vec4(worldPosition, 1.f));
  return copy;
}

GameObject* Template::Instantiate(World& world, Transform* parent) const {
  std::vector<GameObject*> roots = Build(world, parent, true);
  // Empty when the template has no nodes, or when the object was destroyed while its build was
  // being finished.
  return roots.empty() ? nullptr : roots.front();
}

std::vector<GameObject*> Template::InstantiateAll(World& world, Transform* parent) const {
  return Build(world, parent, false);
}

std::vector<GameObject*> Template::Build(World& world, Transform* parent, bool firstOnly) const {
  // Pass one: every object and component, so that references have targets.
  std::vector<GameObject*> objects(nodes_.size(), nullptr);
  std::vector<GameObject*> roots;
  std::vector<std::vector<Component*>> components(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const content::Node& n = nodes_[i];
    Transform* under = parent;
    if (n.parent >= 0) {
      GameObject* p = objects[static_cast<size_t>(n.parent)];
      if (!p) continue;  // below a top object that is not wanted
      under = &p->transform();
    } else if (firstOnly && !roots.empty()) {
      // The skipped slot in objects stays null. That makes its descendants skip as well, and
      // references to any of them are written as null.
      continue;
    }
    GameObject* o = world.CreateObjectForBuild(n.name, under);
    objects[i] = o;
    if (n.parent < 0) roots.push_back(o);
    o->setLayer(n.layer);
    o->transform().setLocalPosition(n.position);
    o->transform().setLocalRotation(n.rotation);
    o->transform().setLocalScale(n.scale);
    for (const auto& spec : n.components) {
      Component* c = spec.type->create(*o);
      c->setEnabled(spec.enabled);
      // Keeps the order of n.components, so pass two can pair spec k with component k.
      components[i].push_back(c);
    }
  }
  // Pass two: the fields, references included.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (!objects[i]) continue;
    const content::Node& n = nodes_[i];
    for (size_t k = 0; k < n.components.size(); ++k)
      for (const auto& f : n.components[k].fields)
        content::WriteValue(f.field->type, f.field->address(*components[i][k]), f.value, objects);
  }
  // Activation last, so hooks see the finished copy.
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (objects[i] && !nodes_[i].active) objects[i]->SetActive(false);
  // A hook of one top object may destroy another (a duplicate singleton).
  std::vector<Ref<GameObject>> built(roots.begin(), roots.end());
  roots.clear();
  for (const Ref<GameObject>& r : built)
    if (GameObject* o = r.get(); o && o->building()) world.FinishBuild(*o);
  // A separate loop, because finishing a later object may destroy one that was finished earlier.
  for (const Ref<GameObject>& r : built)
    if (GameObject* o = r.get()) roots.push_back(o);
  return roots;
}

}  // namespace engine
