// The wallet's and the settings switches' class-level events.
#pragma once

#include "engine/scene/event.h"
#include "engine/scene/world_state.h"

namespace game {

class CallbackManager {
 public:
  // The new coin balance, after every write of GameManager's Money.
  static inline engine::WorldEvent<int> OnMoneyChanged;
  // The new state of each settings switch.
  static inline engine::WorldEvent<bool> OnMusicChanged;
  static inline engine::WorldEvent<bool> OnSoundChanged;
  static inline engine::WorldEvent<bool> OnHapticChanged;
};

}  // namespace game
