// A parsed content file: objects with placement, components and field values,
// every name, enum, asset and reference already checked and resolved. It is
// parsed once and instantiated many times; each instance gets fresh objects
// whose references point into that instance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/type_info.h"
#include "engine/scene/types.h"

namespace engine {

class GameObject;
class Transform;
class World;

namespace content {

// A field value ready to be written into a component.
struct Value {
  double number = 0;  // Int, Float, Enum
  bool flag = false;
  std::string text;    // String; Binding: the component type
  std::string method;  // Binding
  std::string path;    // a reference's object path, until resolved
  glm::vec4 vec{0.f};  // Vec2/3/4, Color (r, g, b, a)
  glm::ivec3 ivec{0};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  uint32_t mask = 0;
  int node = -1;  // ObjectRef, ComponentRef, Binding target: index of the object; -1 none
  bool unresolved = false;
  std::shared_ptr<const Asset> asset;
  std::vector<Value> items;    // List; Record: the sub-fields written in the file
  std::vector<size_t> fields;  // Record: for each of items, its index among the record's fields
};

struct FieldValue {
  const FieldInfo* field = nullptr;
  Value value;
};

struct ComponentSpec {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldValue> fields;
};

struct Node {
  std::string name;
  int parent = -1;  // index of the parent object; -1 for a top object of the file
  bool active = true;
  int layer = 0;
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
  std::vector<ComponentSpec> components;
};

// Writes `value` into the field storage at `address`; `objects` maps node
// indices to the objects built for them.
void WriteValue(const FieldType& type, void* address, const Value& value,
                const std::vector<GameObject*>& objects);

}  // namespace content

class Template : public Asset {
 public:
  // `nodes` in depth-first order, every parent before its children.
  Template(std::string name, std::vector<content::Node> nodes);

  // Builds a fresh copy of the top object (the first, for a scene file) under
  // `parent` (null: a scene root). Hooks run once the whole copy is built and
  // every field set.
  GameObject* Instantiate(World& world, Transform* parent = nullptr) const;
  // Builds every top object of the file, in order.
  std::vector<GameObject*> InstantiateAll(World& world, Transform* parent = nullptr) const;

  const std::vector<content::Node>& nodes() const { return nodes_; }
  size_t rootCount() const;

  // Node `index`'s placement in the space its top object is built in: its own
  // composed with every ancestor's.
  glm::mat4 NodeMatrix(size_t index) const;
  // A copy with node `index` moved to `worldPosition` (in the same space as
  // NodeMatrix), its rotation and scale kept. Templates in use are shared and
  // never edited in place.
  std::shared_ptr<Template> WithNodeAt(size_t index, glm::vec3 worldPosition) const;

 private:
  std::vector<GameObject*> Build(World& world, Transform* parent, bool firstOnly) const;

  std::vector<content::Node> nodes_;
};

}  // namespace engine
