// Two captions over the level, so that a player knows what is happening and
// why: as the HUD opens on a bonus or a special level, what makes that level
// different; and when a level ends before every tray is empty (the
// next-level button), that it ends, with its stars and why, shown as the
// win move begins, before the camera moves. A full completion ends without
// one: its stars and the level-complete screen say it all.
#pragma once

#include <string>

#include "engine/scene/world.h"
#include "engine/time/task.h"
#include "engine/ui/text.h"

namespace game {

class LevelCaptions : public engine::Component {
 public:
  engine::Ref<engine::GameObject> levelCaption;
  engine::Ref<engine::Text> levelLabel;
  engine::Ref<engine::GameObject> endCaption;
  engine::Ref<engine::Text> endLabel;
  // How long the level's caption stays up, in seconds of game time.
  float seconds = 2.5f;

  static void Reflect(engine::TypeBuilder<LevelCaptions>& t);

  // The caption of a level of this kind as it opens; empty for a normal level.
  static std::string KindCaption(int levelType);
  // The caption of a level ended with `stars` stars and `itemsLeft` items
  // still in the trays, when `nothingFits` (no free item fits anywhere) or not.
  static std::string EndCaption(int stars, int itemsLeft, bool nothingFits);
  // Whether no item left in a tray can be set anywhere in an open basket of
  // the level in play, as the placing rules stand now.
  bool NothingFits() const;
  int ItemsLeft() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnWinMove();
  void OnLineEffect();
  engine::Task IEHideLevelCaption();
  engine::ConnectionList whileEnabled_;
};

}  // namespace game
