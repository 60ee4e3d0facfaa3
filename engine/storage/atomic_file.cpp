/*
 * Replaces a file as a whole: a temporary file in the same folder is filled, synced and renamed
 * over the target, so a reader finds either the old contents or the new. Each step can be made to
 * fail through the fault callback. Failures go through one lambda that logs and returns false;
 * once the temporary file exists, a second lambda closes and unlinks it first. A separate sweep
 * recognises temporary names by their shape and deletes those an interrupted run left.
 */
#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/log/log.h"

namespace engine {
namespace {

const char* StepName(WriteStep step) {
  switch (step) {
    case WriteStep::CreateFolder:
      return "creating the folder";
    case WriteStep::Open:
      return "creating the temporary file";
    case WriteStep::Write:
      return "writing";
    case WriteStep::Sync:
      return "syncing";
    case WriteStep::Rename:
      return "replacing the file";
  }
  return "?";
}

// write may take fewer bytes than asked, so the loop drops the part taken and goes on; a call
// interrupted by a signal is repeated. On false, errno still holds the cause for the caller to
// report.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes sure the rename itself survives a power loss. Best effort: the file
// is already in place when this runs.
void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, so the working folder is opened instead.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The hidden name WriteFileAtomically gives its temporary file.
std::string TemporaryPattern(const std::filesystem::path& target) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a
  // chain of + starting from a literal.
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  return hidden;
}

// The shortest match has 9 characters: in ".a.Ab12Cd" the second dot is at 9 - 7 = 2, followed by
// six letters or digits.
bool IsTemporaryName(const std::string& name) {
  constexpr std::size_t kSuffix = 7;  // ".XXXXXX", filled in by mkstemp
  if (name.size() < 2 + kSuffix || name.front() != '.' || name[name.size() - kSuffix] != '.') return false;
  for (std::size_t i = name.size() - kSuffix + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

}  // namespace

int RemoveInterruptedWrites(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from `ec`, so that one entry that cannot be examined or removed does not end the
    // loop.
    std::error_code kind;
    if (!IsTemporaryName(it->path().filename().string()) || !it->is_regular_file(kind)) continue;
    if (std::filesystem::remove(it->path(), kind)) ++removed;
  }
  if (removed > 0) log::Info("Removed {} unfinished write(s) in \"{}\"", removed, folder.string());
  return removed;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view contents,
                         const WriteFault& fault) {
  const auto injected = [&](WriteStep step) { return fault && fault(step); };
  const auto fail = [&](WriteStep step, std::string_view reason) {
    log::Error("Cannot write \"{}\": {} failed: {}", target.string(), StepName(step), reason);
    return false;
  };
  const std::filesystem::path folder = target.parent_path();

  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (injected(WriteStep::CreateFolder)) return fail(WriteStep::CreateFolder, "injected fault");
  if (ec) return fail(WriteStep::CreateFolder, ec.message());

  // A hidden name beside the target, made unique by mkstemp.
  const std::string pattern = (folder / TemporaryPattern(target)).string();
  // mkstemp overwrites the six X in place, so it needs a writable, null-terminated buffer;
  // afterwards this holds the real name for rename and unlink.
  std::vector<char> tempName(pattern.begin(), pattern.end());
  tempName.push_back('\0');
  if (injected(WriteStep::Open)) return fail(WriteStep::Open, "injected fault");
  int fd = ::mkstemp(tempName.data());
  if (fd < 0) return fail(WriteStep::Open, std::strerror(errno));

  // Callers build `reason` before the call, so close and unlink cannot change the errno being
  // reported.
  const auto abandon = [&](WriteStep step, std::string_view reason) {
    if (fd >= 0) ::close(fd);
    ::unlink(tempName.data());
    return fail(step, reason);
  };

  if (injected(WriteStep::Write)) {
    WriteAll(fd, contents.substr(0, contents.size() / 2));
    return abandon(WriteStep::Write, "injected fault");
  }
  if (!WriteAll(fd, contents)) return abandon(WriteStep::Write, std::strerror(errno));

  if (injected(WriteStep::Sync)) return abandon(WriteStep::Sync, "injected fault");
  // The contents must be on disk before the rename, or a power loss could leave the target's name
  // on an incomplete file.
  if (::fsync(fd) != 0) return abandon(WriteStep::Sync, std::strerror(errno));
  const int closed = ::close(fd);
  // Cleared before the result is checked, so that abandon does not close the descriptor twice; its
  // number may already belong to another file.
  fd = -1;
  if (closed != 0) return abandon(WriteStep::Sync, std::strerror(errno));

  if (injected(WriteStep::Rename)) return abandon(WriteStep::Rename, "injected fault");
  if (std::rename(tempName.data(), target.c_str()) != 0)
    return abandon(WriteStep::Rename, std::strerror(errno));

  SyncFolder(folder);
  return true;
}

}  // namespace engine
