// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes: the data folder of a replay, a level tool or
// a fuzz target, so that they never read or write the player's progress.
// Made by mkdtemp, so the name is new and only this process uses it.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "tidyshelf-scratch") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (ok()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // False when no folder could be made (the path is then empty).
  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

  // Copies the plain files of `from` no larger than `maxBytes` (links, folders
  // and devices are skipped).
  void CopyFrom(const std::filesystem::path& from, std::uintmax_t maxBytes) const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(from, ec)) {
      std::error_code e;
      if (!entry.is_regular_file(e) || entry.is_symlink(e) || entry.file_size(e) > maxBytes) continue;
      std::filesystem::copy_file(entry.path(), path_ / entry.path().filename(), e);
    }
  }

 private:
  std::filesystem::path path_;
};

}  // namespace engine
