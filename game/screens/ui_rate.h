// The rating prompt: a row of stars, and never, later and rate buttons. The
// answer is stored under "rate_state" (RateState); rate opens the store page
// link of the deployment settings.
//
// When it is offered (IsDue, asked by the lobby when it comes back after a
// finished level): once five levels have been finished, again five levels
// after "later", never after "never" or a rating.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "game/core/utils.h"

namespace engine {
class SaveStore;
}  // namespace engine

namespace game {

class UIRate : public engine::Component {
 public:
  // The finished-level count at the last "later" answer.
  static constexpr std::string_view KEY_RATE_LATER_LEVEL = "rate_later_level";
  static constexpr int kFirstOfferLevels = 5;
  static constexpr int kLevelsAfterLater = 5;

  // Set in the scene.
  engine::Ref<engine::Button> btnNever;
  engine::Ref<engine::Button> btnLater;
  engine::Ref<engine::Button> btnRate;
  std::vector<engine::Ref<engine::Button>> stars;
  // 0: unlit star, 1: lit star.
  std::vector<std::shared_ptr<const engine::Sprite>> starState;

  static void Reflect(engine::TypeBuilder<UIRate>& t);

  // Lights the stars up to `index` and puts out the rest.
  void ClickStar(int index);
  // Opens the store page link, when it is an https: link; false, with an
  // error logged, when it is not or no link could be opened.
  bool Rate();

  // Whether the prompt should be offered after `levelsFinished` levels, from
  // the stored answer.
  static bool IsDue(const engine::SaveStore& save, int levelsFinished);

 protected:
  // Lights all the stars once and installs the press handlers.
  void Start() override;

 private:
  void Answer(RateState state);
};

}  // namespace game
