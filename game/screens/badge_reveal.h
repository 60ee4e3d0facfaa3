// The accuracy badge's reward: when the badge reaches 100 % its padlock pops
// open and away, rays turn behind the fridge model's picture, the picture
// bounces in a burst of sparkles, a sound plays and the caption names the new
// model. At any other opening the badge shows at rest, padlock closed.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/screens/burst_fx.h"

namespace game {

class BadgeReveal : public engine::Component {
 public:
  // Set in the scene.
  engine::Ref<engine::GameObject> padlock;
  engine::Ref<engine::Image> rays;
  engine::Ref<engine::Text> caption;
  engine::Ref<BurstFx> sparkles;
  std::string lockedCaption = "Unlocks a new fridge";
  std::string unlockedCaption = "New fridge unlocked!";
  float delay = 1.7f;  // seconds after the screen opens: once its stars have come up

  static void Reflect(engine::TypeBuilder<BadgeReveal>& t);

  // Starts the reveal.
  void Play();
  // The badge at rest: padlock shut, no rays, the locked caption.
  void Rest();
  bool revealed() const { return revealed_; }

 protected:
  void Awake() override;
  // Turns the rays while they show.
  void Update() override;

 private:
  engine::Task Reveal();
  void Capture();

  glm::vec3 scale_{1.f}, padlockScale_{1.f};
  bool captured_ = false;
  bool revealed_ = false;
};

}  // namespace game
