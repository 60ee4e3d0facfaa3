// The outside services the game reaches, handed in at start-up and kept on the
// world as a service. Any of them may be missing; callers then do nothing.
#pragma once

namespace engine {
class World;
class SaveStore;
class PreferenceStore;
}  // namespace engine

namespace game {

class Haptics;

struct Platform {
  engine::SaveStore* save = nullptr;
  engine::PreferenceStore* prefs = nullptr;
  Haptics* haptics = nullptr;

  // The platform registered on `world`, or null.
  static Platform* Of(const engine::World& world);
};

}  // namespace game
