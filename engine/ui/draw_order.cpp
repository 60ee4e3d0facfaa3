#include "engine/ui/draw_order.h"

#include <utility>

#include "engine/scene/component_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

void UiDrawOrder::EnsureFor(World& world) {
  world.OwnedService<UiDrawOrder>(std::as_const(world));
}

std::span<const UiDrawOrder::Layer> UiDrawOrder::Layers() const {
  const auto* canvases = ComponentList<Canvas>::Of(world_);
  const auto* graphics = ComponentList<Graphic>::Of(world_);
  const uint64_t cv = canvases ? canvases->version() : 0, gv = graphics ? graphics->version() : 0;
  if (cv != canvasVersion_ || gv != graphicVersion_ || world_.hierarchyVersion() != hierarchyVersion_) {
    Rebuild();
    canvasVersion_ = cv;
    graphicVersion_ = gv;
    hierarchyVersion_ = world_.hierarchyVersion();
  }
  // Sorting orders may change at any time; there are few canvases, so sort
  // them again on every call (insertion sort: stable, and no buffer).
  layers_.assign(byHierarchy_.begin(), byHierarchy_.end());
  for (size_t i = 1; i < layers_.size(); ++i)
    for (size_t j = i; j > 0 && layers_[j].canvas->sortingOrder < layers_[j - 1].canvas->sortingOrder; --j)
      std::swap(layers_[j], layers_[j - 1]);
  return layers_;
}

void UiDrawOrder::Rebuild() const {
  entries_.clear();
  byHierarchy_.clear();
  const auto* canvasList = ComponentList<Canvas>::Of(world_);
  if (!canvasList || canvasList->size() == 0) return;
  const std::vector<Canvas*>& canvases = canvasList->HierarchyOrder();
  const auto* graphicList = ComponentList<Graphic>::Of(world_);
  static const std::vector<Graphic*> kNone;
  const std::vector<Graphic*>& graphics = graphicList ? graphicList->HierarchyOrder() : kNone;

  // Each graphic's canvas, then the graphics grouped by canvas keeping their
  // depth-first order (a counting sort). The scratch grows with the list's
  // room, not member by member, as widgets come and go.
  if (graphicList) {
    owner_.reserve(graphicList->items().capacity());
    entries_.reserve(graphicList->items().capacity());
  }
  owner_.assign(graphics.size(), -1);
  offsets_.assign(canvases.size() + 1, 0);
  for (size_t i = 0; i < graphics.size(); ++i) {
    const Canvas* nearest = graphics[i]->gameObject().GetComponentInParent<Canvas>();
    for (size_t k = 0; k < canvases.size(); ++k)
      if (canvases[k] == nearest) {
        owner_[i] = static_cast<int>(k);
        ++offsets_[k + 1];
        break;
      }
  }
  for (size_t k = 1; k < offsets_.size(); ++k) offsets_[k] += offsets_[k - 1];
  entries_.resize(offsets_.back());
  for (size_t k = 0; k < canvases.size(); ++k)
    byHierarchy_.push_back(
        {canvases[k], std::span<const Entry>(entries_.data() + offsets_[k], offsets_[k + 1] - offsets_[k])});
  for (size_t i = 0; i < graphics.size(); ++i) {
    if (owner_[i] < 0) continue;
    Graphic* g = graphics[i];
    entries_[offsets_[static_cast<size_t>(owner_[i])]++] = {g, dynamic_cast<const Image*>(g),
                                                            dynamic_cast<const Text*>(g)};
  }
}

}  // namespace engine
