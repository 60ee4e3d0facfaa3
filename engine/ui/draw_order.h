// The interface in drawing order, shared by the event system (which hits it
// from the top down) and the renderer's interface pass (which draws it from
// the bottom up): the enabled canvases on active objects from the lowest
// sorting order up (on a tie, the later one in the hierarchy above), each
// with the enabled graphics it answers for, depth first. A graphic belongs to
// the nearest canvas at or above its object; one under a disabled nested
// canvas is neither drawn nor hit.
//
// It is made from the world's lists of enabled canvases and graphics and
// rebuilt only when one of them joins or leaves or the hierarchy changes, so
// a steady frame walks no scene and allocates nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/scene/world.h"

namespace engine {

class Canvas;
class Graphic;
class Image;
class Text;

class UiDrawOrder {
 public:
  struct Entry {
    Graphic* graphic;
    const Image* image;  // the graphic as an Image, or null
    const Text* text;    // the graphic as a Text, or null
  };
  struct Layer {
    Canvas* canvas;
    std::span<const Entry> entries;  // depth first: later entries are drawn over earlier ones
  };

  explicit UiDrawOrder(const World& world) : world_(world) {}
  UiDrawOrder(const UiDrawOrder&) = delete;
  UiDrawOrder& operator=(const UiDrawOrder&) = delete;

  // The order of `world`'s interface; null before its first canvas.
  static const UiDrawOrder* Of(const World& world) { return world.service<UiDrawOrder>(); }
  // Created with the world's first canvas.
  static void EnsureFor(World& world);

  // Canvases bottom to top. Valid until the next call or the next change to
  // the scene.
  std::span<const Layer> Layers() const;

 private:
  void Rebuild() const;

  const World& world_;
  mutable uint64_t canvasVersion_ = ~uint64_t{0}, graphicVersion_ = ~uint64_t{0},
                   hierarchyVersion_ = ~uint64_t{0};
  mutable std::vector<Entry> entries_;      // grouped by canvas, each group depth first
  mutable std::vector<Layer> byHierarchy_;  // canvases in hierarchy order
  mutable std::vector<Layer> layers_;       // the same by sorting order
  mutable std::vector<int> owner_;          // scratch: canvas index of each graphic
  mutable std::vector<size_t> offsets_;     // scratch: first entry of each canvas
};

}  // namespace engine
