// Names of the 32 layers, so that content files may write "layer": "Basket"
// and layer masks as lists of names. Layer 0 is "Default".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class LayerTable {
 public:
  LayerTable() { names_[0] = "Default"; }

  // Names layer `index` (0..31); false when out of range.
  bool Set(int index, std::string name);
  std::optional<int> Find(std::string_view name) const;
  // The layer's name, or "" when it has none.
  const std::string& NameOf(int index) const;

  // Reads `{ "layers": { "Default": 0, "Basket": 8 } }`; throws ContentError.
  void Read(const nlohmann::json& doc, const std::string& displayName);

 private:
  std::array<std::string, 32> names_;
};

}  // namespace engine
