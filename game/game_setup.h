// What every process that runs the game does once before building a world:
// the game, the tools, the tests and the benchmarks.
//
//   game::ResetClassState();
//   game::RegisterGameTypes();
//
// Each subsystem folder keeps the list of its classes in its register_*.cpp
// (Register<Sub>Types and Reset<Sub>State); a new class with a component type
// or class-level state is added there, and a new subsystem's two functions
// are called from here.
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

// Puts every class-level field and event that the game keeps back as a fresh
// process has it: the screen state, the claimed model, the advertising
// placements, the static events (with every subscription dropped) and the
// instance pointers. Call it before a world is built, never while one plays.
void ResetClassState();

}  // namespace game
