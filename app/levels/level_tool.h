// The level designer's commands of the game executable:
//
//   tidyshelf --check-levels [FILES...]   refuses what the game cannot play well
//   tidyshelf --solve-levels [FILES...]   proves each level and measures it
//
// With no files both take every designed level, in play order; with
// --pack N every Nth level of the generated pack instead. Each prints a
// table (or one line per refusal) and returns the process's exit code:
// 0 when every level passed, 1 otherwise.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace levels {

struct ToolOptions {
  std::string contentDir;  // empty: the game's own
  glm::ivec2 screen{540, 960};
  std::vector<std::string> files;
  // --solve-levels: where the proof replays go (one <level>.json each), and
  // a JSON file of the measures; empty: neither is written.
  std::string proofDir;
  std::string measuresFile;
  size_t maxStates = 200000;
  // Above 0, with no files: every Nth level of the generated pack (from its
  // first) instead of the designed ones.
  int packEvery = 0;
};

int RunCheckLevels(const ToolOptions& options);
int RunSolveLevels(const ToolOptions& options);

}  // namespace levels
