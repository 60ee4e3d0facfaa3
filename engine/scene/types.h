// Small value types shared by components and content files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  friend bool operator==(const Color&, const Color&) = default;
};

// A set of layers (bit i = layer i), as ray casts take it.
struct LayerMask {
  uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  static LayerMask Of(int layer) { return {1u << layer}; }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

// Base of named assets (materials, meshes, sprites, clips, fonts, templates)
// that content files refer to by name.
class Asset {
 public:
  explicit Asset(std::string name) : name_(std::move(name)) {}
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace engine
