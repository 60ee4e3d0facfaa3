// Turns a solver's solution into a replay file that the game plays to
// completion: it plays the solution in the game scene (headless, from a
// fresh data folder, as `tidyshelf --replay` does) the way a player would,
// writing each action down as it goes — pick the basket, tap the tray
// (scrolling the row first when the tray is out of view), touch a cell,
// validate — and checks after every touch that the cells rose as the
// solution says. A touch that lands elsewhere fails the proof.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "app/levels/level_library.h"
#include "app/levels/level_solver.h"
#include "engine/content/content_error.h"

namespace levels {

// The replay file's text, one action a line.
engine::Result<std::string> WriteProof(const LevelLibrary& library, const LevelEntry& level,
                                       const std::vector<Move>& solution);

}  // namespace levels
