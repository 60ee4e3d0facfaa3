#include "game/platform/platform.h"

#include "engine/scene/world.h"

namespace game {

Platform* Platform::Of(const engine::World& world) {
  return world.service<Platform>();
}

Platform* Platform::Current() {
  engine::World* w = engine::World::Current();
  return w ? Of(*w) : nullptr;
}

engine::SaveStore* Platform::Save() {
  Platform* p = Current();
  return p ? p->save : nullptr;
}

engine::PreferenceStore* Platform::Prefs() {
  Platform* p = Current();
  return p ? p->prefs : nullptr;
}

}  // namespace game
