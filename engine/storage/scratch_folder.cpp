/*
 * Gives a process a private temporary folder for the lifetime of an object and clears up after
 * processes that died before their destructor ran. The constructor first sweeps the temporary
 * folder, then makes its own folder with this process's id in the name. That id is the only link
 * between the two halves: the sweep parses it back out of each name and asks the system whether
 * the process still runs.
 */
#include "engine/storage/scratch_folder.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

constexpr std::string_view kFamily = "tidyshelf-";
constexpr std::size_t kUniqueChars = 6;  // mkdtemp's XXXXXX

// The process id in a scratch folder's name "tidyshelf-<what>-<pid>-XXXXXX".
std::optional<pid_t> OwnerOf(std::string_view name) {
  // The 4 covers the shortest middle part, as in "a-1-": one letter, a dash, one digit, a dash.
  if (name.substr(0, kFamily.size()) != kFamily || name.size() < kFamily.size() + kUniqueChars + 4) return {};
  if (name[name.size() - kUniqueChars - 1] != '-') return {};
  const std::string_view head = name.substr(0, name.size() - kUniqueChars - 1);
  const std::size_t dash = head.rfind('-');
  if (dash == std::string_view::npos || dash < kFamily.size()) return {};
  const std::string_view digits = head.substr(dash + 1);
  // Nine digits at most keep the value below 1,000,000,000, so neither the sum nor the cast
  // overflows.
  if (digits.empty() || digits.size() > 9) return {};
  long pid = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return {};
    pid = pid * 10 + (c - '0');
  }
  // To kill, 0 means the caller's process group, not a process.
  if (pid <= 0) return {};
  return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and only tests for existence; a reused id keeps an old folder.
bool Running(pid_t pid) {
  // EPERM: it runs, as another user.
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace

// A prefix not starting with kFamily still works, but RemoveAbandoned will not recognise its
// leftovers.
ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  RemoveAbandoned(parent);
  std::string pattern = (parent / (prefix + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  if (ok()) std::filesystem::remove_all(path_, ec);
}

void ScratchFolder::CopyFrom(const std::filesystem::path& from, std::uintmax_t maxBytes) const {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(from, ec)) {
    std::error_code e;
    if (!entry.is_regular_file(e) || entry.is_symlink(e) || entry.file_size(e) > maxBytes) continue;
    std::filesystem::copy_file(entry.path(), path_ / entry.path().filename(), e);
  }
}

int ScratchFolder::RemoveAbandoned(const std::filesystem::path& parent) {
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
    const std::string name = entry.path().filename().string();
    const std::optional<pid_t> owner = OwnerOf(name);
    if (!owner || *owner == ::getpid() || Running(*owner)) continue;
    // A real folder of ours, not a link someone put there.
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    std::error_code e;
    // On failure remove_all returns the largest uintmax_t, which is above 0, hence the check of e.
    if (std::filesystem::remove_all(entry.path(), e) > 0 && !e) ++removed;
  }
  return removed;
}

}  // namespace engine
