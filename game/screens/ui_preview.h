// Shows an image view exactly while its own object is enabled: a view kept
// elsewhere in the scene (a model preview, say) that follows a screen.
#pragma once

#include "engine/scene/world.h"

namespace game {

class UIPreview : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _imageView;

  static void Reflect(engine::TypeBuilder<UIPreview>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
