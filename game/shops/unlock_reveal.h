// The "you got it" moment after a purchase, a video unlock or a claim: the
// model's picture on a card over everything, with what it is for, for a
// short while. It takes no touches, so the screen under it, even the next
// one, works as soon as it is there; the card is simply on top of it.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/world.h"
#include "engine/time/task.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace game {

class UnlockReveal : public engine::Component {
 public:
  engine::Ref<engine::GameObject> card;
  engine::Ref<engine::Image> picture;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> caption;
  float seconds = 1.8f;

  static void Reflect(engine::TypeBuilder<UnlockReveal>& t);

  // Shows the card with `sprite` and `what` (what the model is for now).
  void Show(std::shared_ptr<const engine::Sprite> sprite, const std::string& what);
  bool shown() const;
  // The reveal of the world, when its scene has one.
  static UnlockReveal* Of(engine::World& world);
  static void ShowIn(engine::World& world, std::shared_ptr<const engine::Sprite> sprite,
                     const std::string& what);

 private:
  engine::Task IEHide();
};

}  // namespace game
