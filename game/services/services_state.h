// The class-level state of the services (instance pointers, pending ad
// callbacks, placements, the app-open manager), reset as a fresh process has
// it: at start-up and by every test fixture.
#pragma once

namespace game {

void ResetServiceClassState();

}  // namespace game
