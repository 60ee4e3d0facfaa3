// What every process that runs the game does once before building a world:
// the game, the tools, the tests and the benchmarks.
//
//   game::RegisterGameTypes();
//
// Each subsystem folder keeps the list of its classes in its register_*.cpp
// (Register<Sub>Types); a new class with a component type is added there, and
// a new subsystem's function is called from here. Class-level state (static
// events, fields and instance slots) needs no list: it belongs to each world
// (engine/scene/world_state.h), so a new world starts with all of it fresh.
#pragma once

namespace engine {
class ContentLoader;
}  // namespace engine

namespace game {

// Every component type a content file may name: the engine's and the game's.
// Idempotent.
void RegisterGameTypes();

// The game's own asset kinds that content files may name (the reminder
// configs of notifications/), on a loader that has the engine's kinds.
void RegisterGameAssetKinds(engine::ContentLoader& content);

}  // namespace game
