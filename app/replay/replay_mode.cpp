#include "app/replay/replay_mode.h"

#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <optional>

#include "app/replay/replay.h"
#include "engine/storage/json_file.h"
#include "engine/storage/scratch_folder.h"

namespace app {
namespace {

// A private data folder per run, made by mkdtemp (a fresh name only this
// process can use), so a replay never changes the player's progress and
// always starts from the same state. Given a data folder, the replay plays
// on a copy of its files.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tidyshelf-replay-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  bool ok() const { return !path_.empty(); }
  // The stored values of `from` (plain files no larger than a store reads).
  void CopyFrom(const std::filesystem::path& from) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(from, ec)) {
      std::error_code e;
      if (!entry.is_regular_file(e) || entry.is_symlink(e) ||
          entry.file_size(e) > engine::kPreferenceJson.maxBytes)
        continue;
      std::filesystem::copy_file(entry.path(), path_ / entry.path().filename(), e);
    }
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (ok()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

int RunReplayMode(const RuntimeOptions& options, const std::string& file, const PictureAfterPlay& picture) {
  auto script = LoadReplay(file);
  if (!script) {
    std::cerr << script.message() << "\n";
    return 1;
  }
  ScratchFolder scratch;
  if (!scratch.ok()) {
    std::cerr << "cannot make a private data folder under " << std::filesystem::temp_directory_path().string()
              << "\n";
    return 1;
  }
  RuntimeOptions runtimeOptions = options;
  if (runtimeOptions.dataDir) scratch.CopyFrom(*runtimeOptions.dataDir);
  runtimeOptions.dataDir = scratch.path();
  const bool printState = !picture;
  auto play = [&script, printState](GameRuntime& runtime) {
    auto state = RunReplay(script.value(), runtime.world(), runtime.input(), runtime.content());
    if (!state) {
      std::cerr << state.message() << "\n";
      return 1;
    }
    if (printState) std::cout << state.value().dump(2) << "\n";
    return 0;
  };
  if (picture) return picture(runtimeOptions, play);
  GameRuntime runtime(runtimeOptions);
  if (!runtime.Start()) return 1;  // the refusal is logged
  return play(runtime);
}

}  // namespace app
