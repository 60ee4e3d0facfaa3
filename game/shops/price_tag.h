// The state of a coin button's price, shown on the button: while the balance
// is short of the price the button turns grey and names the missing amount
// ("need 120 more"), and a tap on it, which buys nothing, says so: the button
// shakes, the missing amount turns red and the refusal sound plays. It
// follows the wallet while shown. The button keeps its own handler; this
// only shows what that handler will do.
#pragma once

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class PriceTag : public engine::Component {
 public:
  int price = 0;
  // The button's own face, greyed while short, and the line under its price.
  engine::Ref<engine::Image> face;
  engine::Ref<engine::Text> shortLabel;

  static void Reflect(engine::TypeBuilder<PriceTag>& t);

  // Coins still missing for the price; 0 when the balance covers it.
  int Missing() const;
  // Whether the last tap was answered with a refusal still showing.
  bool refusing() const { return refuseLeft_ > 0.f; }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Refresh();
  void OnMoneyChanged(int) { Refresh(); }
  void OnTap();
  engine::Color faceColour_{1.f, 1.f, 1.f, 1.f};
  bool started_ = false;
  float refuseLeft_ = 0.f;
  glm::vec3 restAt_{0.f};
  engine::ConnectionList whileEnabled_;
};

}  // namespace game
