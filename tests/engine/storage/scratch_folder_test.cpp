// Scratch folders: made fresh, removed when done, and those of processes
// that were killed before they could remove theirs removed by the next one.
#include "engine/storage/scratch_folder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/storage/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended (and been reaped).
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ScratchFolderTest, IsRemovedWithItsContentsAndNamesItsProcess) {
  fs::path path;
  {
    ScratchFolder scratch("tidyshelf-test");
    ASSERT_TRUE(scratch.ok());
    path = scratch.path();
    EXPECT_NE(path.filename().string().find("-" + std::to_string(::getpid()) + "-"), std::string::npos)
        << path;
    std::ofstream(path / "file") << "x";
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(ScratchFolderTest, OnlyTheFoldersOfEndedProcessesAreRemoved) {
  testing::TempFolder parent;
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  const auto make = [&](const std::string& name) {
    fs::create_directories(parent.path() / name / "inner");
    std::ofstream(parent.path() / name / "inner" / "f") << "x";
  };
  make("tidyshelf-replay-" + dead + "-Ab3xY9");
  make("tidyshelf-fuzz-content-" + dead + "-qwErty");
  make("tidyshelf-levels-" + alive + "-Ab3xY9");
  make("tidyshelf-replay-" + self + "-Ab3xY9");
  make("tidyshelf-replay-Ab3xY9");              // no process id: not known to be abandoned
  make("other-replay-" + dead + "-Ab3xY9");     // not ours
  make("tidyshelf-replay-" + dead + "-Ab3xY");  // not a name this class makes
  // A link named like an abandoned folder is not followed.
  make("target");
  fs::create_directory_symlink(parent.path() / "target", parent.path() / ("tidyshelf-x-" + dead + "-linked"));

  EXPECT_EQ(ScratchFolder::RemoveAbandoned(parent.path()), 2);
  EXPECT_EQ(testing::TempFolder::EntriesOf(parent.path()),
            Sorted({"other-replay-" + dead + "-Ab3xY9", "target", "tidyshelf-levels-" + alive + "-Ab3xY9",
                    "tidyshelf-replay-" + dead + "-Ab3xY", "tidyshelf-replay-" + self + "-Ab3xY9",
                    "tidyshelf-replay-Ab3xY9", "tidyshelf-x-" + dead + "-linked"}));
  EXPECT_TRUE(fs::exists(parent.path() / "target" / "inner" / "f"));
}

}  // namespace
}  // namespace engine
