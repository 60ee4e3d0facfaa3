// What content files do with a field of each kind, in one table: read its
// value from a file (checked), write the value into a component, and dump a
// component's value back in the same form. One row per FieldKind, so a new
// kind cannot be read without being written and dumped.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_error.h"
#include "engine/content/template.h"
#include "engine/scene/type_info.h"

namespace engine {

class GameObject;

namespace content {

// What reading needs from the file being parsed. `label` names the field in
// errors ("Basket.width", "AudioController.soundNews[2].clip").
class ParseScope {
 public:
  virtual ~ParseScope() = default;
  // Refuses the file: the error names the file, the object and `label`.
  [[noreturn]] void Fail(const std::string& label, const std::string& detail) const {
    throw Error(label, detail);
  }
  virtual ContentError Error(const std::string& label, const std::string& detail) const = 0;
  // A layer number or a layer name of the project.
  virtual int Layer(const nlohmann::json& j, const std::string& label) const = 0;
  virtual std::shared_ptr<const Asset> RequireAsset(std::type_index type, const std::string& name,
                                                    const std::string& label) const = 0;
  virtual const TypeInfo* FindType(std::string_view name) const = 0;
};

// What dumping needs: names for objects and layers.
class DumpScope {
 public:
  virtual ~DumpScope() = default;
  // The object's path among the dumped objects, null for none; throws
  // ContentError for an object outside them.
  virtual nlohmann::json Path(const GameObject* object) const = 0;
  // The layer's name, or its number when it has none.
  virtual nlohmann::json Layer(int layer) const = 0;
};

struct FieldOps {
  FieldKind kind;
  Value (*read)(const FieldType& type, const nlohmann::json& j, const ParseScope& scope,
                const std::string& label);
  void (*write)(const FieldType& type, void* address, const Value& value,
                const std::vector<GameObject*>& objects);
  // Throws ContentError for a value with no content form (an enum value without a name).
  nlohmann::json (*dump)(const FieldType& type, const void* address, const DumpScope& scope);
};

const FieldOps& OpsOf(FieldKind kind);

inline Value ReadValue(const FieldType& type, const nlohmann::json& j, const ParseScope& scope,
                       const std::string& label) {
  return OpsOf(type.kind).read(type, j, scope, label);
}
inline nlohmann::json DumpValue(const FieldType& type, const void* address, const DumpScope& scope) {
  return OpsOf(type.kind).dump(type, address, scope);
}

// `n` numbers as a list (placement and vector fields).
glm::vec4 ReadNumbers(const nlohmann::json& j, size_t n, const ParseScope& scope, const std::string& label);
// A value shortened for an error message.
std::string Excerpt(const nlohmann::json& j);
// "#RRGGBB" or "#RRGGBBAA" as channels from 0 to 1; false for anything else.
bool ParseHexColor(const std::string& s, glm::vec4& out);

}  // namespace content
}  // namespace engine
