#include "app/levels/level_library.h"

#include <filesystem>
#include <set>

#include "engine/log/log.h"
#include "engine/storage/json_file.h"
#include "game/flow/auto_load_scene.h"
#include "game/puzzle/object_raycaster.h"

namespace levels {

namespace {

// The kind of a level that no list holds, by its file name's first word.
Kind KindFromName(const std::string& file) {
  // Only the start of the bare file name counts, in lower case: "levels/bonus_02.json" is a bonus
  // level, "my_bonus.json" is a normal one.
  const std::string stem = std::filesystem::path(file).stem().string();
  if (stem.rfind("bonus", 0) == 0) return Kind::Bonus;
  if (stem.rfind("special", 0) == 0) return Kind::Special;
  return Kind::Nomal;
}
}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Bonus:
      return "bonus";
    case Kind::Special:
      return "special";
    case Kind::Nomal:
      break;
  }
  return "normal";
}

LevelLibrary::LevelLibrary(const std::string& contentDir, glm::ivec2 screen)
    : contentDir_(contentDir), screen_(screen) {}

engine::Result<std::unique_ptr<LevelLibrary::Runtime>> LevelLibrary::NewRuntime() const {
  // The scratch folder and the game live in one object, with the folder declared first, so the
  // game is destroyed before the folder it writes to.
  auto r = std::make_unique<Runtime>();
  app::RuntimeOptions options;
  options.dataDir = r->data.path();
  options.contentDir = contentDir_;
  options.screenSize = screen_;
  r->game = std::make_unique<app::GameRuntime>(options);
  if (auto started = r->game->Start(); !started) return started.error();
  return r;
}

engine::Result<> LevelLibrary::Open() {
  auto made = NewRuntime();
  if (!made) return made.error();
  main_ = std::move(made.value());
  CloseGameScene();
  if (auto scene = OpenGameScene(); !scene) return scene;
  const game::LevelManager* lm = game::LevelManager::Instance();
  if (const auto* rc = main_->game->world().FindObjectOfType<game::ObjectRaycaster>()) {
    basketMask_ = rc->basketMask;
    itemMask_ = rc->placeableObjectsMask;
  }
  // A fresh start meets the kinds in the cycle's order and each kind's
  // templates in list order; a kind with fewer slots in the cycle than
  // templates shows its later ones in later cycles.
  int counters[3] = {0, 0, 0};
  const std::vector<game::LevelManager::LevelTemplate>* lists[3] = {&lm->levels, &lm->levelsBonus,
                                                                    &lm->levelSpecials};
  const int n = lm->GetTotalLevel();
  std::set<const engine::Template*> met;
  for (int total = 0; total < 12 * n && static_cast<int>(met.size()) < n; ++total) {
    const Kind kind = game::LevelManager::KindAt(total % n);
    const int k = static_cast<int>(kind);
    const auto& list = *lists[k];
    if (list.empty()) continue;
    // The designed levels only: past them the pack's (see pack()).
    const auto& tpl = list[static_cast<size_t>(counters[k]++) % list.size()];
    if (!tpl || !met.insert(tpl.get()).second) continue;
    LevelEntry e;
    e.name = tpl->name();
    e.file = main_->game->content().DisplayOf(e.name);
    e.kind = kind;
    e.order = static_cast<int>(shipped_.size());
    e.level = tpl;
    shipped_.push_back(std::move(e));
  }
  packNames_ = lm->levelsPack;
  CloseGameScene();
  return {};
}

engine::Result<const std::vector<LevelEntry>*> LevelLibrary::pack() {
  if (!pack_) {
    std::vector<LevelEntry> out;
    for (size_t i = 0; i < packNames_.size(); ++i) {
      auto e = Load(packNames_[i]);
      if (!e) return e.error();
      e.value().packIndex = static_cast<int>(i);
      out.push_back(std::move(e.value()));
    }
    pack_ = std::move(out);
  }
  return &*pack_;
}

engine::Result<> LevelLibrary::OpenGameScene() {
  engine::World& world = main_->game->world();
  if (world.sceneCount() <= game::AutoLoadScene::kGameSceneIndex)
    return engine::ContentError("the build list has no game scene (index 1)");
  world.LoadSceneNow(game::AutoLoadScene::kGameSceneIndex);
  if (!game::LevelManager::Instance()) return engine::ContentError("the game scene has no LevelManager");
  // The manager builds its own level in the first frame; it settles in the next.
  for (int i = 0; i < 2; ++i) world.Step(1.f / 60.f);
  return {};
}

void LevelLibrary::CloseGameScene() {
  engine::World& world = main_->game->world();
  world.Clear();
  // The screen state and the like, as a fresh start has them.
  world.ClearClassState();
}

engine::Result<LevelEntry> LevelLibrary::Load(const std::string& fileOrName) {
  engine::ContentLoader& content = main_->game->content();
  LevelEntry e;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path levelsDir = fs::weakly_canonical(fs::path(content.root()) / "levels", ec);
  const fs::path asPath = fs::weakly_canonical(fs::path(fileOrName), ec);
  if (fileOrName.find(".json") == std::string::npos) {
    e.name = fileOrName;
  } else if (const fs::path inside = asPath.lexically_relative(levelsDir);
             !inside.empty() && *inside.begin() != "..") {
    // A file of the content folder's levels/ or of a folder below it (the pack).
    e.name = "levels/" + inside.parent_path().string() + (inside.has_parent_path() ? "/" : "") +
             asPath.stem().string();
  }
  if (!e.name.empty()) {
    for (const LevelEntry& s : shipped_)
      if (s.name == e.name) return s;
    if (pack_)
      for (const LevelEntry& s : *pack_)
        if (s.name == e.name) return s;
    e.file = content.DisplayOf(e.name);
    if (!fs::exists(content.PathOf(e.name)))
      return engine::ContentError(e.file, {}, {}, "no such level file");
    // The refusal is this tool's one line; the loader's own log line would repeat it.
    engine::log::SetConsoleEnabled(false);
    auto parsed = content.ParseTemplate(e.name);
    engine::log::SetConsoleEnabled(true);
    if (!parsed) return parsed.error();
    e.level = parsed.value();
  } else {
    e.file = fileOrName;
    // The game's bounded reader: a regular file within the content size limit
    // (a pipe, a link to /dev/zero or a huge file is refused unread).
    const engine::FileText text = engine::ReadFileText(fileOrName, engine::kContentJson.maxBytes);
    if (!text.ok()) return engine::ContentError(e.file, {}, {}, text.error);
    engine::log::SetConsoleEnabled(false);
    auto parsed = content.ParseTemplateText(text.text, e.file);
    engine::log::SetConsoleEnabled(true);
    if (!parsed) return parsed.error();
    e.level = parsed.value();
  }
  e.kind = KindFromName(e.file);
  return e;
}

}  // namespace levels
