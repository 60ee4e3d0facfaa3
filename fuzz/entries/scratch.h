// Helpers of the fuzz entries: a private folder for a target's files (made
// with mkdtemp, removed at exit), file writing, and the abort that reports a
// broken promise.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/storage/scratch_folder.h"

namespace fuzz {

// Keep one as a function-level static per target.
class ScratchFolder {
 public:
  explicit ScratchFolder(const char* name) : folder_("tidyshelf-fuzz-" + std::string(name)) {
    if (!folder_.ok()) std::abort();
  }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  engine::ScratchFolder folder_;
};

inline void WriteFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// libFuzzer reports the abort as a crash, with the input that caused it.
[[noreturn]] inline void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzz
