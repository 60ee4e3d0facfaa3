// The level's list of baskets.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/singleton.h"
#include "game/puzzle/basket.h"

namespace game {

class BasketContainer : public engine::Component {
 public:
  // The container of the level now loaded; the last one to wake.
  static inline engine::InstanceSlot<BasketContainer, engine::SecondInstance::TakeLast> I;

  const std::vector<engine::Ref<Basket>>& Baskets() const { return baskets_; }

  bool HavePlaceableObject() const;
  // Writes HavePlaceableObject to the log (a designer's diagnostic).
  void DebugTest();

  static void Reflect(engine::TypeBuilder<BasketContainer>& t);

 protected:
  void Awake() override;

 private:
  std::vector<engine::Ref<Basket>> baskets_;
};

}  // namespace game
