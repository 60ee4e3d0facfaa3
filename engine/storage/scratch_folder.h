// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes: the data folder of a replay or a level tool,
// so that they never read or write the player's progress.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace engine {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "tidyshelf-scratch") {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace engine
