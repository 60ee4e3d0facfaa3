// tidyshelf: the game. Until the window exists it runs the engine headless.
#include <CLI/CLI.hpp>

#include "engine/log/log.h"

int main(int argc, char** argv) {
  CLI::App app{"Tidy Shelf: a casual 3D packing puzzle"};
  CLI11_PARSE(app, argc, argv);
  engine::log::Info("Tidy Shelf: no window yet, running headless");
  return 0;
}
