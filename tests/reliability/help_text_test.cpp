// The game program's --help: every option that takes a value names what it
// takes (DIR, FILE.json, WxH...), never the parser's generic TEXT.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(HelpTextTest, EveryValueIsNamedForWhatItIs) {
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" TIDYSHELF_BINARY "' --help";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string help;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) help.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0);
  ASSERT_NE(help.find("--proofs DIR"), std::string::npos) << help;
  for (const char* generic : {" TEXT", " INT", " FLOAT", " PATH"})
    EXPECT_EQ(help.find(generic), std::string::npos) << "\"" << generic << "\" in\n" << help;
}

}  // namespace
