// Content files fed to the loader beside the shipped layers and assets; a
// level that loads is built and played headless for a few frames.
#include <array>
#include <map>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "engine/storage/json_file.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_2d.h"
#include "fuzz/entries/entries.h"
#include "fuzz/entries/scratch.h"
#include "game/game_setup.h"
#include "game/platform/platform.h"

namespace fuzz {
namespace {

// The files an input may write, by name without ".json".
constexpr std::array<std::string_view, 8> kNames = {"layers",      "assets/extra", "templates/a",
                                                    "templates/b", "templates/c",  "levels/fuzz",
                                                    "scenes/fuzz", "scenes/build"};

// The shipped layers and assets, copied once; the input's files are written
// beside them and taken away after each run. The font file is left out: the
// font target checks fonts, and reading one whole each run would halve this
// target's speed (an input may still name the system font).
class Folder {
 public:
  Folder() : scratch_("content") {
    const std::filesystem::path shipped = TIDYSHELF_SOURCE_DIR "/content";
    for (const char* sub : {"assets", "templates", "levels", "scenes"})
      std::filesystem::create_directories(root() / sub);
    std::filesystem::copy_file(shipped / "layers.json", root() / "layers.json");
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "assets"))
      if (entry.path().filename() != "fonts.json")
        std::filesystem::copy_file(entry.path(), root() / "assets" / entry.path().filename());
    layers_ = engine::ReadFileText(root() / "layers.json", 1 << 20).text;
  }
  std::filesystem::path root() const { return scratch_.path(); }

  void Write(const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) WriteFile(root() / (name + ".json"), text);
  }
  void Clear(const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) std::filesystem::remove(root() / (name + ".json"));
    WriteFile(root() / "layers.json", layers_);
  }

 private:
  ScratchFolder scratch_;
  std::string layers_;
};

// "=== NAME" lines start files; text before the first one is the level.
std::map<std::string, std::string> Split(std::string_view input) {
  std::map<std::string, std::string> files;
  std::string* current = &files["levels/fuzz"];
  while (!input.empty()) {
    const size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line.rfind("=== ", 0) == 0) {
      const std::string_view name = line.substr(4);
      for (std::string_view known : kNames)
        if (name == known) current = &files[std::string(known)];
      continue;
    }
    *current += line;
    *current += '\n';
  }
  return files;
}

// A headless world as the game builds one, without stores.
struct Stage {
  Stage() { world.SetService<game::Platform>(&platform); }
  ~Stage() { world.Clear(); }
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(1.f / 60.f);
  }
  game::Platform platform;
  engine::World world;
  engine::Input input{world};
  engine::EventSystem events{world};
  engine::Physics2D physics2d{world};
  engine::TweenManager tweens{world};
};

}  // namespace

int Content(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  static const bool registered = [] {
    game::RegisterGameTypes();
    return true;
  }();
  (void)registered;
  engine::log::SetConsoleEnabled(false);

  const auto files = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  folder.Write(files);
  {
    engine::ContentLoader loader(folder.root().string());
    engine::RegisterEngineAssetKinds(loader.assets());
    if (loader.LoadLayers() && loader.LoadAssetFiles()) {
      (void)loader.BuildList();
      if (auto level = loader.ParseTemplate("levels/fuzz")) {
        Stage stage;
        if (engine::GameObject* root = level.value()->Instantiate(stage.world)) {
          // What the loader writes, it reads back.
          if (auto dumped = loader.DumpTemplate(*root)) {
            auto again = loader.ParseTemplateText(dumped.value().dump(), "dump.json");
            if (!again) Broken("a dumped template is refused: " + again.message());
          }
        }
        stage.Play(3);
      }
      if (files.count("scenes/fuzz")) {
        Stage stage;
        if (loader.LoadScene(stage.world, "scenes/fuzz")) stage.Play(3);
      }
    }
  }
  folder.Clear(files);
  return 0;
}

}  // namespace fuzz
