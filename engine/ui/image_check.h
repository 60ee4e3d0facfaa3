// Image files that content names (sprite pictures, material textures),
// checked when the content loads rather than when first drawn: a regular file
// of bounded size, a PNG or JPEG whose header gives dimensions within the
// limit. The header is read, never the pixels, so a small file that claims
// a huge picture costs nothing to refuse.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include <glm/glm.hpp>

namespace engine {

// Larger than any picture a phone screen shows.
inline constexpr std::size_t kMaxImageBytes = 16u << 20;
inline constexpr int kMaxImageSide = 4096;

// The picture's width and height from a PNG or JPEG header; an empty `why`
// when they were found and within kMaxImageSide, else what is wrong.
struct ImageHeader {
  glm::ivec2 size{0};
  std::string why;
  bool ok() const { return why.empty(); }
};
ImageHeader ReadImageHeader(std::span<const unsigned char> data);

// The file at `path` read through the bounded reader and its header checked:
// empty when usable, else the reason ("not found", "is not a regular file",
// "is 16384x16384 pixels; at most 4096 a side").
std::string CheckImageFile(const std::string& path);

}  // namespace engine
