// A fresh folder under the system's temporary folder, removed with its
// contents when the test ends.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine::testing {

class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "tidyshelf-" + std::to_string(::getpid());
    if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // What no store or tool wrote, for readers to refuse: a named pipe with no
  // writer (opening it could block), a link to /dev/zero (it never ends), and
  // a sparse file of `size` bytes that starts with `head` (it takes no room).
  void MakePipe(const std::string& name) const { ASSERT_EQ(::mkfifo((path_ / name).c_str(), 0600), 0); }
  void MakeLinkToZero(const std::string& name) const {
    std::filesystem::create_symlink("/dev/zero", path_ / name);
  }
  void MakeSparse(const std::string& name, std::uintmax_t size, const std::string& head = "{") const {
    Write(name, head);
    std::filesystem::resize_file(path_ / name, size);
  }

  // Every entry of the folder, so tests can tell that no temporary file was left.
  std::vector<std::string> Entries() const { return EntriesOf(path_); }
  static std::vector<std::string> EntriesOf(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::testing
