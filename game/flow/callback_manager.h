// The wallet's and the settings switches' class-level events.
#pragma once

#include "engine/scene/event.h"

namespace game {

class CallbackManager {
 public:
  // The new coin balance, after every write of GameManager's Money.
  static inline engine::Event<int> OnMoneyChanged;
  // The new state of each settings switch.
  static inline engine::Event<bool> OnMusicChanged;
  static inline engine::Event<bool> OnSoundChanged;
  static inline engine::Event<bool> OnHapticChanged;
};

}  // namespace game
