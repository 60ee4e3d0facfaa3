// Coins that fly to the coin counter whenever the balance grows (every
// collect): they burst out where the player last touched, then curve one
// after another to the counter, which bounces a little as each one lands.
// The coins are images made as children of its object (a full-screen widget
// on a canvas above the screens) and destroyed as they land. While the
// counter is hidden (a collect goes through the fridge offer before the lobby
// comes back), the coins wait and set off when it shows, rather than fly over
// the popup to nowhere. The counter counts each coin's share of the amount as
// the coin lands, not before.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace game {

class UIGold;

class CoinFlight : public engine::Component {
 public:
  // Set in the scene.
  engine::Ref<engine::RectTransform> target;  // the coin counter
  engine::Ref<engine::GameObject> coveredBy;  // a screen over the counter while shown (loading)
  std::shared_ptr<const engine::Sprite> coinSprite;
  int coins = 10;         // per collect
  float coinSize = 52.f;  // canvas units
  float burstSeconds = 0.25f;
  float flightSeconds = 0.65f;
  float stagger = 0.06f;  // seconds between two coins setting off

  static void Reflect(engine::TypeBuilder<CoinFlight>& t);

  // Sends the coins from the screen point `from` to the target, carrying
  // `amount` between them for the counter to count as they land.
  void Fly(glm::vec2 from, int amount = 0);
  int coinsInFlight() const { return static_cast<int>(coins_.size()); }

 protected:
  // Reads the balance and follows its changes from then on.
  void Start() override;
  void Update() override;
  // Coins that will never land are counted at once.
  void OnDisable() override;

 private:
  struct Coin {
    engine::Ref<engine::GameObject> object;
    glm::vec2 from{0.f}, burst{0.f};
    float age = 0.f, delay = 0.f;
    int value = 0;  // its share of the amount
  };
  void OnMoneyChanged(int money);
  // A screen point in this widget's own space, and back.
  glm::vec2 ToLocal(glm::vec2 screen) const;
  // The counter is on screen: shown, and no covering screen over it.
  bool TargetSeen() const;

  std::vector<Coin> coins_;
  int balance_ = 0;
  // A flight waiting for the counter to show, from where the touch was.
  std::optional<glm::vec2> waiting_;
  int waitingAmount_ = 0;
  // The counter's label, which counts the coins as they land.
  engine::Ref<UIGold> gold_;
  void Arrive(int amount);
  // The counter's bounce: its own scale and the time since a coin landed.
  glm::vec3 targetScale_{1.f};
  float sinceLanding_ = 1e9f;
  engine::Random random_{777u};
};

}  // namespace game
