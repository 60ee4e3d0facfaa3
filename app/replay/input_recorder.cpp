#include "app/replay/input_recorder.h"

#include <algorithm>

#include "app/replay/replay.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/storage/atomic_file.h"
#include "game/flow/auto_load_scene.h"
#include "game/flow/level_manager.h"
#include "game/screens/ui_manager.h"

namespace app {
namespace {

using json = nlohmann::json;

// The build index of the game scene, where a replay plays.
// A replay lets the level build in one frame and settle in the next before
// its first action; those frames are not the player's.
constexpr int kSettlingFrames = 2;
// The screen a replay aims on unless told otherwise.
constexpr glm::ivec2 kReplayScreen{540, 960};

// The template the level manager built, chosen as it chooses: by the kind and
// that kind's own counter.
std::string BuiltLevel(const game::LevelManager& lm) {
  using Kind = game::LevelManager::LevelType;
  const auto& list = lm.levelType == Kind::Bonus     ? lm.levelsBonus
                     : lm.levelType == Kind::Special ? lm.levelSpecials
                                                     : lm.levels;
  const int counter = lm.levelType == Kind::Bonus     ? lm.levelBonus
                      : lm.levelType == Kind::Special ? lm.levelSpecial
                                                      : lm.level;
  if (list.empty()) return {};
  const int size = static_cast<int>(list.size());
  const auto& tpl = list[static_cast<size_t>(((counter % size) + size) % size)];
  return tpl ? tpl->name() : std::string();
}

json Pixel(glm::vec2 p, glm::ivec2 screen) {
  // A drag that left the window reports positions beyond it; a replay
  // refuses those, so they stay on the last pixel inside.
  const glm::vec2 last = glm::vec2(glm::max(screen, glm::ivec2(1)) - 1);
  p = glm::clamp(p, glm::vec2(0.f), last);
  return json::array({p.x, p.y});
}

}  // namespace

void InputRecorder::AfterFrame(engine::World& world, const engine::Input& input) {
  if (!begun_) {
    // The game scene replaces the start-up scene at the end of a frame; the
    // next frame is its first.
    if (world.activeSceneIndex() == game::AutoLoadScene::kGameSceneIndex) {
      begun_ = true;
      screen_ = world.screenSize();
    }
    return;
  }
  const bool game = game::UIManager::IsGame();
  // Entering the game screen without the pointer (a tap on a start control
  // replays by itself) is what a replay's start does.
  const bool idle = !input.GetMouseButtonDown() && !input.GetMouseButton() && !input.GetMouseButtonUp();
  const bool started = game && !wasGame_ && idle;
  wasGame_ = game;
  if (settling_ < kSettlingFrames) {
    if (++settling_ == 1)
      if (const game::LevelManager* lm = game::LevelManager::Instance()) level_ = BuiltLevel(*lm);
    pendingStart_ = pendingStart_ || started;
    return;
  }
  samples_.push_back({input.GetMouseButton(), input.mousePosition(), started || pendingStart_});
  pendingStart_ = false;
}

json InputRecorder::Actions(const std::vector<Sample>& samples, glm::ivec2 screen) {
  json out = json::array();
  const size_t n = samples.size();
  // A replayed stroke is released in the frame after its last pressed one,
  // which is the first frame of the wait that follows.
  bool releasePending = false;
  size_t i = 0;
  while (i < n) {
    if (!samples[i].pressed) {
      int wait = 0;
      for (; i < n && !samples[i].pressed; ++i) {
        if (samples[i].started) {
          if (wait > 0) out.push_back({{"wait", wait}});
          wait = 0;
          out.push_back({{"start", true}});
        }
        if (releasePending)
          releasePending = false;
        else
          ++wait;
      }
      if (wait > 0) out.push_back({{"wait", wait}});
      continue;
    }
    std::vector<glm::vec2> points;
    for (; i < n && samples[i].pressed; ++i) points.push_back(samples[i].position);
    int hold = 0;
    while (points.size() > 1 && points.back() == points[points.size() - 2]) {
      points.pop_back();
      ++hold;
    }
    json action;
    if (points.size() == 1) {
      action["touch"] = Pixel(points[0], screen);
    } else {
      json drag = json::array();
      for (glm::vec2 p : points) drag.push_back(Pixel(p, screen));
      action["drag"] = std::move(drag);
    }
    if (hold > 0) action["hold"] = hold;
    out.push_back(std::move(action));
    releasePending = true;
  }
  return out;
}

json InputRecorder::ToReplay() const {
  return {{"level", level_}, {"dt", dt_}, {"seed", seed_}, {"actions", Actions(samples_, screen_)}};
}

bool InputRecorder::Write(const std::filesystem::path& file) const {
  if (!begun_ || level_.empty()) {
    engine::log::Error("Recording: nothing to write to {}: no level of the game scene was played",
                       file.string());
    return false;
  }
  // One action per line: long sessions stay readable and diff well.
  const json doc = ToReplay();
  std::string text = "{\n  \"level\": " + doc["level"].dump() + ",\n  \"dt\": " + doc["dt"].dump() +
                     ",\n  \"seed\": " + doc["seed"].dump() + ",\n  \"actions\": [";
  const json& actions = doc["actions"];
  for (size_t i = 0; i < actions.size(); ++i) text += (i ? ",\n    " : "\n    ") + actions[i].dump();
  text += actions.empty() ? "]\n}\n" : "\n  ]\n}\n";
  if (!engine::WriteFileAtomically(file, text)) return false;
  std::string size;
  if (screen_ != kReplayScreen) size = fmt::format("; replay it with --size {}x{}", screen_.x, screen_.y);
  engine::log::Info("Recorded {} frames of {} to {}{}", samples_.size(), level_, file.string(), size);
  if (samples_.size() > static_cast<size_t>(kMaxReplayFrames))
    engine::log::Error("Recording: {} frames is more than a replay plays ({}); the replay will be refused",
                       samples_.size(), kMaxReplayFrames);
  return true;
}

}  // namespace app
