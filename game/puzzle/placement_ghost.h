// Shows the player where the selected tray's next item would land: a see-
// through copy of its block on the cells under the pointer, worked out as the
// controller's placing works it out (the same footprint, slid onto cells of
// one height, the same pivot): a pale copy of the item where it fits, red
// where it is refused. When a
// touch is held over cells that refuse the item (too high, not flat, too
// small a basket), the copy shakes, the refusal sound plays and the HUD's
// warning says why, once for each target cell of a stroke.
//
// The block shows while the pointer is down and while it hovers (a mouse
// moving over the basket); a finger lifted off the screen leaves none behind.
//
// It only watches: the controller places and refuses as before.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/scene/world.h"
#include "game/core/grid.h"

namespace game {

class Basket;
class ObjectRaycaster;
class PlaceableObject;

class PlacementGhost : public engine::Component {
 public:
  // The controller whose placing the ghost previews; set in the scene.
  engine::Ref<ObjectRaycaster> controller;
  // The see-through block (a unit box standing on its base), resized to the
  // item; set in the scene.
  engine::Ref<engine::GameObject> ghost;
  // For an item without a model of its own colour, and for a refusal.
  std::shared_ptr<const engine::Material> fitMaterial;
  std::shared_ptr<const engine::Material> refusedMaterial;

  static void Reflect(engine::TypeBuilder<PlacementGhost>& t);

  // What the pointer would do now, as last worked out.
  enum class Preview { None, Fits, Refused };
  Preview preview() const { return preview_; }
  // Why the block under the pointer is refused, as the warning says it.
  enum class Refusal { None, TooHigh, NotFlat, TooBig };
  Refusal refusal() const { return refusal_; }
  static std::string ReasonText(Refusal why);

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Aim {
    Basket* basket = nullptr;
    PlaceableObject* item = nullptr;
    glm::ivec2 target{0};
  };
  bool FindAim(Aim& aim);
  void Hide();
  void Show(const Aim& aim, glm::vec3 pivot, bool fits);
  // A see-through copy of the colour the item shows, made once per colour.
  std::shared_ptr<const engine::Material> PaleCopyOf(const PlaceableObject& item);

  Preview preview_ = Preview::None;
  Refusal refusal_ = Refusal::None;
  // The stroke's last refused target, so that one cell refuses once.
  bool refusedThisStroke_ = false;
  glm::ivec2 refusedTarget_{-1};
  engine::Ref<Basket> refusedBasket_;
  float shakeLeft_ = 0.f;
  // The frame in which the controller last set an item: when it ran before
  // this ghost in that frame, the cells under the finger were just filled,
  // which is no refusal (a stroke's first cell included).
  int64_t placedFrame_ = -1;
  // Where the pointer was let go; it hovers once it has moved from there.
  glm::vec2 releasedAt_{0.f};
  bool hovering_ = false;
  std::vector<std::pair<std::shared_ptr<const engine::Material>, std::shared_ptr<const engine::Material>>>
      paleCopies_;
};

}  // namespace game
