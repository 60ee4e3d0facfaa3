/*
 * Checks which source DataFolder takes the data directory from: the command line, its own
 * variable, XDG, HOME, and at last a relative default. The environment comes in as a lookup
 * function, so the cases neither read nor change the real one.
 */
#include "engine/storage/data_folder.h"

#include <map>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DataFolderTest, FirstGivenSourceWins) {
  using Env = std::map<std::string, std::string, std::less<>>;
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> commandLine;
    Env env;
    std::filesystem::path expected;
  };
  // Sets each variable at once, so that in the rows using it precedence alone decides. The
  // program's own variable is taken as it stands, while XDG and HOME get a subfolder appended.
  const Env all = {{"TIDYSHELF_DATA_DIR", "/env/dir"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};
  const Case cases[] = {
      {"command line first", "/cli", all, "/cli"},
      {"then the variable", std::nullopt, all, "/env/dir"},
      {"empty command line is unset", std::filesystem::path(), all, "/env/dir"},
      {"then XDG", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/tidyshelf"},
      {"empty variable is unset",
       std::nullopt,
       {{"TIDYSHELF_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}},
       "/xdg/tidyshelf"},
      {"relative XDG is ignored",
       std::nullopt,
       {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}},
       "/home/p/.local/share/tidyshelf"},
      {"then HOME", std::nullopt, {{"HOME", "/home/p"}}, "/home/p/.local/share/tidyshelf"},
      {"nothing set", std::nullopt, {}, "tidyshelf-data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A missing name gives nullopt but an empty value is handed on as an empty string, so
    // DataFolder itself has to treat that as unset.
    const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
      const auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(DataFolder(c.commandLine, lookup), c.expected);
  }
}

}  // namespace
}  // namespace engine
