/*
 * Keeps layer names in an array indexed by layer number, searches it by name or number, and fills
 * it from a JSON object that maps names to numbers.
 */
#include "engine/content/layer_table.h"

#include "engine/content/content_error.h"
#include "engine/storage/json_file.h"

namespace engine {

bool LayerTable::Set(int index, std::string name) {
  if (index < 0 || index >= static_cast<int>(names_.size())) return false;
  names_[static_cast<size_t>(index)] = std::move(name);
  return true;
}

std::optional<int> LayerTable::Find(std::string_view name) const {
  // Unnamed layers hold "", so without the empty test a search for "" would find the first of
  // them.
  for (size_t i = 0; i < names_.size(); ++i)
    if (!name.empty() && names_[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

const std::string& LayerTable::NameOf(int index) const {
  static const std::string none;
  if (index < 0 || index >= static_cast<int>(names_.size())) return none;
  return names_[static_cast<size_t>(index)];
}

void LayerTable::Read(const nlohmann::json& doc, const std::string& displayName) {
  if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object())
    throw ContentError(displayName, {}, {}, "expected { \"layers\": { name: number } }");
  // Filled on the side and copied over at the end, so a bad entry throws with the current names
  // intact.
  LayerTable read;
  for (const auto& [name, index] : doc["layers"].items()) {
    const auto number = JsonInt(index, 0, static_cast<int>(read.names_.size()) - 1);
    if (!number || !read.Set(*number, name))
      throw ContentError(displayName, {}, name,
                         "expected a layer number from 0 to 31, got " + ShortJson(index));
  }
  *this = read;
}

}  // namespace engine
