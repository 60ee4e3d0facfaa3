// A widget that is shorter while another one is hidden: a card that closes
// the gap a part it does not show would leave (the level-complete card
// without its badge). Centred children keep their places; those anchored at
// the top and at the bottom move together by half the difference each.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class CollapseWhenHidden : public engine::Component {
 public:
  // Set in the scene.
  engine::Ref<engine::GameObject> watched;
  float shrinkBy = 0.f;  // canvas units off the height while `watched` is hidden

  static void Reflect(engine::TypeBuilder<CollapseWhenHidden>& t);

 protected:
  void Update() override;

 private:
  float fullHeight_ = -1.f;  // the height the scene gives, read on the first update
};

}  // namespace game
