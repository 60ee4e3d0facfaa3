// The game program itself on what a user may hand it: refused content, a
// broken replay, stored values at the limits. A refusal is one error line and
// exit status 1 in every mode; the stores' oddities are logged and played past.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/engine/storage/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
  int status = -1;
  std::string out;
  std::vector<std::string> errors;  // stderr lines other than information
};

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExitCodeTest : public ::testing::Test {
 protected:
  // A copy of the shipped content that a case may break.
  fs::path Content() {
    const fs::path copy = folder.path() / "content";
    if (!fs::exists(copy)) fs::copy(TIDYSHELF_SOURCE_DIR "/content", copy, fs::copy_options::recursive);
    return copy;
  }
  // Rewrites the first component of `type` in a content file.
  void Edit(const fs::path& file, const std::string& type, const std::function<void(json&)>& change) {
    json doc = json::parse(ReadAll(file));
    std::function<bool(json&)> walk = [&](json& j) {
      if (j.is_object() && j.value("type", "") == type) {
        change(j);
        return true;
      }
      if (j.is_structured())
        for (auto& e : j)
          if (walk(e)) return true;
      return false;
    };
    ASSERT_TRUE(walk(doc)) << "no " << type << " in " << file;
    std::ofstream(file) << doc.dump();
  }
  Outcome Game(const std::string& args) {
    const fs::path out = folder.path() / "stdout.txt", err = folder.path() / "stderr.txt";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " +
                                Quote(TIDYSHELF_BINARY) + " " + args + " >" + Quote(out) + " 2>" + Quote(err);
    Outcome r;
    const int status = std::system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadAll(out);
    std::istringstream lines(ReadAll(err));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("[info]", 0) != 0) r.errors.push_back(line);
    return r;
  }
  static std::string Replay() {
    return Quote(TIDYSHELF_SOURCE_DIR "/tests/game/e2e/replays/first_level.json");
  }

  engine::testing::TempFolder folder;
};

TEST_F(ExitCodeTest, ARefusedLevelEndsEveryModeWithOneLine) {
  const fs::path content = Content();
  Edit(content / "levels/level_03.json", "Basket", [](json& b) { b["width"] = 0; });
  const std::string says =
      "content/levels/level_03.json: Level03/Shelf/Basket1: Basket.width: expected an integer from 1 to 16, "
      "got 0";
  const Outcome replay = Game("--content " + Quote(content) + " --replay " + Replay());
  EXPECT_EQ(replay.status, 1);
  ASSERT_EQ(replay.errors.size(), 1u) << replay.errors.front();
  EXPECT_NE(replay.errors[0].find("first_level.json: the game scene is refused: "), std::string::npos)
      << replay.errors[0];
  EXPECT_NE(replay.errors[0].find(says), std::string::npos) << replay.errors[0];

  // The window modes also start the outside services' stand-ins, which log
  // their own state; the refusal is one line among them.
  const fs::path png = folder.path() / "shot.png";
  const Outcome shot = Game("--content " + Quote(content) + " --screenshot " + Quote(png) + " --frames 90");
  EXPECT_EQ(shot.status, 1);
  EXPECT_EQ(std::count_if(shot.errors.begin(), shot.errors.end(),
                          [&](const std::string& line) { return line.find(says) != std::string::npos; }),
            1);
  EXPECT_FALSE(fs::exists(png));  // no picture of an empty scene
}

TEST_F(ExitCodeTest, AFontThatIsNoFontIsRefusedAtStart) {
  const fs::path content = Content();
  std::ofstream(content / "bad.ttf") << "not a font";
  std::ofstream(content / "assets/fonts.json") << R"({"fonts": {"main": {"file": "bad.ttf"}}})";
  const Outcome r = Game("--content " + Quote(content) + " --replay " + Replay());
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.errors.size(), 1u) << r.errors.front();
  EXPECT_NE(r.errors[0].find("content/assets/fonts.json: fonts/main: file: "), std::string::npos)
      << r.errors[0];
  EXPECT_NE(r.errors[0].find("is not a usable font: too short to be a font"), std::string::npos)
      << r.errors[0];
}

TEST_F(ExitCodeTest, ABrokenReplayFileIsOneLine) {
  const fs::path file = folder.path() / "run.json";
  std::ofstream(file) << R"({"level": "levels/level_01", "dt": 1e400, "actions": []})";
  const Outcome r = Game("--replay " + Quote(file));
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("run.json: not valid JSON: [json.exception.out_of_range.406]"),
            std::string::npos)
      << r.errors[0];
}

// What was accepted silently before (a synthesiser's unknown wave, a missing
// or garbage picture) is refused when the content loads, in every mode.
TEST_F(ExitCodeTest, BadSoundsAndPicturesAreRefusedAtLoad) {
  struct Case {
    const char* assets;
    const char* says;
  };
  const Case cases[] = {
      {R"({"audio": {"bad": {"length": 1, "synth": {"wave": "saw"}}}})",
       "audio/bad: synth.wave: unknown wave"},
      {R"({"audio": {"bad": {"length": 1, "synth": {"frequency": "high"}}}})",
       "audio/bad: synth.frequency: expected a number"},
      {R"({"sprites": {"bad": {"nativeSize": [8, 8], "file": "missing.png"}}})", "missing.png not found"},
      {R"({"sprites": {"bad": {"nativeSize": [8, 8], "file": "layers.json"}}})",
       "is not a PNG or JPEG image"},
  };
  const fs::path content = Content();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assets);
    std::ofstream(content / "assets/zz_bad.json") << c.assets;
    for (const std::string& mode :
         {" --replay " + Replay(), " --screenshot " + Quote(folder.path() / "s.png")}) {
      const Outcome r = Game("--content " + Quote(content) + mode);
      EXPECT_EQ(r.status, 1) << mode;
      EXPECT_EQ(
          std::count_if(r.errors.begin(), r.errors.end(),
                        [&](const std::string& line) { return line.find(c.says) != std::string::npos; }),
          1)
          << mode << ": " << (r.errors.empty() ? "" : r.errors.front());
    }
  }
}

// The level tools read files as the game does: a pipe or an endless device
// is refused unread, in one line.
TEST_F(ExitCodeTest, LevelToolsReadOnlyRegularFilesOfBoundedSize) {
  const fs::path pipe = folder.path() / "pipe.json", zero = folder.path() / "zero.json";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", zero);
  for (const char* tool : {"--check-levels", "--solve-levels"})
    for (const fs::path& file : {pipe, zero}) {
      SCOPED_TRACE(std::string(tool) + " " + file.string());
      const Outcome r = Game(std::string(tool) + " " + Quote(file));
      EXPECT_EQ(r.status, 1);
      ASSERT_EQ(r.errors.size(), 1u);
      EXPECT_NE(r.errors[0].find("is not a regular file"), std::string::npos) << r.errors[0];
    }
}

// A bad command line is one line and status 1, as any other refusal, not the
// option parser's own codes.
TEST_F(ExitCodeTest, ABadCommandLineIsOneLineAndStatusOne) {
  const std::string shot = " --screenshot " + Quote(folder.path() / "shot.png");
  for (const std::string& args :
       {"--size 0x0" + shot, "--size 540x960 --size 540x960" + shot, "--frames 2000000000" + shot,
        "--frames 0" + shot, "--ads sometimes" + shot, std::string("--no-such-option")}) {
    SCOPED_TRACE(args);
    const Outcome r = Game(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors.size(), 1u) << (r.errors.empty() ? "" : r.errors.front());
  }
  EXPECT_FALSE(fs::exists(folder.path() / "shot.png"));
  EXPECT_EQ(Game("--help").status, 0);
}

// Odd stored values are read as 0 with a line each and the game plays on;
// the replay works on a copy, so the folder it was given stays as it was.
TEST_F(ExitCodeTest, StoredValuesAtTheLimitsArePlayedPastAndLeftAlone) {
  const fs::path data = folder.path() / "data";
  fs::create_directories(data);
  std::ofstream(data / "money") << "1e400";
  std::ofstream(data / "keyRemove") << "-2147483648";
  std::ofstream(data / "Level") << "2147483647";
  std::ofstream(data / "prefs.json") << std::string(5000, '[');
  const Outcome r = Game("--data-dir " + Quote(data) + " --replay " + Replay());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(json::parse(r.out)["isComplete"], true);
  EXPECT_EQ(engine::testing::TempFolder::EntriesOf(data),
            (std::vector<std::string>{"Level", "keyRemove", "money", "prefs.json"}));
  EXPECT_EQ(ReadAll(data / "money"), "1e400");
  EXPECT_EQ(ReadAll(data / "keyRemove"), "-2147483648");
}

}  // namespace
