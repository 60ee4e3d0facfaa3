// Shows one background, picked at random, for every level built.
#pragma once

#include <vector>

#include "engine/scene/world.h"

namespace game {

class BGContainer : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> _allBGs;

  static void Reflect(engine::TypeBuilder<BGContainer>& t);

  // Hides every background, then shows one chosen uniformly at random.
  void RandomBG();

 protected:
  // Follows the live level manager's builds while enabled; it must exist by then.
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::ConnectionList whileEnabled_;  // cleared when disabled
};

}  // namespace game
