// Shows the player where the selected tray's next item would land: a see-
// through copy of its block on the cells under the pointer, worked out as the
// controller's placing works it out (the same footprint, slid onto cells of
// one height, the same pivot), in the colour of a fit or of a refusal. When a
// touch is held over cells that refuse the item (too high, not flat, too
// small a basket), the copy shakes and the refusal sound plays, once for each
// target cell of a stroke.
//
// It only watches: the controller places and refuses as before.
#pragma once

#include <memory>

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
  std::shared_ptr<const engine::Material> fitMaterial;
  std::shared_ptr<const engine::Material> refusedMaterial;

  static void Reflect(engine::TypeBuilder<PlacementGhost>& t);

  // What the pointer would do now, as last worked out.
  enum class Preview { None, Fits, Refused };
  Preview preview() const { return preview_; }

 protected:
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

  Preview preview_ = Preview::None;
  // The stroke's last refused target, so that one cell refuses once.
  bool refusedThisStroke_ = false;
  glm::ivec2 refusedTarget_{-1};
  engine::Ref<Basket> refusedBasket_;
  float shakeLeft_ = 0.f;
};

}  // namespace game
