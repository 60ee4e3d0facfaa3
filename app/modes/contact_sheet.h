// The contact sheet: `tidyshelf --contact-sheet FILE.png` renders every
// grocery, toy and shelf-unit model of the content folder (the templates
// named grocery_*, toy_* and shelf_unit_*), each in a tile of its own seen
// from the front and a little above, with its name and cell size under it,
// through the game's own renderer on the offscreen driver, and writes them
// side by side as one PNG. Groceries come first, then the toys and the shelf
// units by their shop numbers; shelf units are stretched as a mid-sized level
// stretches them around its baskets.
#pragma once

#include <string>

#include "app/modes/game_modes.h"

namespace app {

int RunContactSheet(const LaunchOptions& options, const std::string& file);

// `tidyshelf --app-icons DIR`: the browser build's home-screen icons
// (icon-192.png, icon-512.png and icon-maskable-512.png) drawn from the
// game's models through the same renderer.
int RunAppIcons(const LaunchOptions& options, const std::string& dir);

}  // namespace app
