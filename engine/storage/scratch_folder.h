// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes: the data folder of a replay, a level tool or
// a fuzz target, so that they never read or write the player's progress.
// Made by mkdtemp, so the name is new and only this process uses it.
//
// The name carries the process id ("tidyshelf-replay-4242-Ab3xY9"): a
// process killed before it could remove its folder leaves one behind, and
// the next scratch folder made on the machine removes the folders of
// processes that no longer run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "tidyshelf-scratch");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // False when no folder could be made (the path is then empty).
  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

  // Copies the plain files of `from` no larger than `maxBytes` (links, folders
  // and devices are skipped).
  void CopyFrom(const std::filesystem::path& from, std::uintmax_t maxBytes) const;

  // Removes the scratch folders in `parent` whose process has ended; returns
  // how many. Only folders named as this class names them, owned by this
  // user, are touched.
  static int RemoveAbandoned(const std::filesystem::path& parent);

 private:
  std::filesystem::path path_;
};

}  // namespace engine
