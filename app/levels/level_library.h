// The level files that the level tools work on: the shipped levels of the
// game scene's three lists, in the order a new player meets them, or files
// named on the command line, each read through the game's own content loader
// with the kind it is played as.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/runtime/game_runtime.h"
#include "engine/content/content_error.h"
#include "engine/content/template.h"
#include "engine/storage/scratch_folder.h"
#include "game/flow/level_manager.h"

namespace levels {

using Kind = game::LevelManager::LevelType;

struct LevelEntry {
  // How messages name it: "content/levels/level_01.json", or the path given.
  std::string file;
  // "levels/level_01" for a file of the content folder's levels/, else empty.
  std::string name;
  Kind kind = Kind::Nomal;
  // Place in the order a new player meets the shipped levels (from 0); -1
  // for a level that no list of the game scene holds.
  int order = -1;
  // Index in the generated pack (from 0), -1 for a designed level.
  int packIndex = -1;
  std::shared_ptr<const engine::Template> level;
};

const char* KindName(Kind kind);

class LevelLibrary {
 public:
  // `contentDir` empty: the game's own content.
  explicit LevelLibrary(const std::string& contentDir = {}, glm::ivec2 screen = {540, 960});

  // Starts a runtime of the game (in a scratch data folder) and reads the
  // game scene's level lists.
  engine::Result<> Open();

  // Every designed level once, in the order a fresh start first meets it.
  const std::vector<LevelEntry>& shipped() const { return shipped_; }
  // The generated pack's levels in pack order, read on the first call (the
  // pack is large: tools that do not need it do not read it).
  engine::Result<const std::vector<LevelEntry>*> pack();
  // A file path or a level name; the loader's one-line error when refused.
  engine::Result<LevelEntry> Load(const std::string& fileOrName);

  // A fresh runtime of the game on a scratch data folder, its first scene
  // loaded: what `tidyshelf --replay` plays in.
  struct Runtime {
    engine::ScratchFolder data{"tidyshelf-levels"};
    std::unique_ptr<app::GameRuntime> game;
  };
  engine::Result<std::unique_ptr<Runtime>> NewRuntime() const;

  app::GameRuntime& runtime() { return *main_->game; }
  // Loads the game scene in the library's runtime (its first frame builds a
  // level of its own) / removes it again, with the class-level state of the
  // runtime's world (the screen state and the like), as a fresh start has it.
  // A LevelSandbox plays in a world of its own, beside the game scene or not.
  engine::Result<> OpenGameScene();
  void CloseGameScene();
  const std::string& contentDir() const { return contentDir_; }
  // The game scene controller's layer masks: what a touch on a basket and on
  // an item casts against.
  engine::LayerMask basketMask() const { return basketMask_; }
  engine::LayerMask itemMask() const { return itemMask_; }

 private:
  std::string contentDir_;
  glm::ivec2 screen_;
  std::unique_ptr<Runtime> main_;
  std::vector<LevelEntry> shipped_;
  std::vector<std::string> packNames_;
  std::optional<std::vector<LevelEntry>> pack_;
  engine::LayerMask basketMask_, itemMask_;
};

}  // namespace levels
