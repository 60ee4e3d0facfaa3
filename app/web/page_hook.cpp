/*
 * Exports plain C functions through which the page's JavaScript reads the game's state, finds the
 * pixel to touch for a target or button, and collects frame timings. They share one static Hook:
 * InstallPageHook gives it the view of the running game, FollowCompletion keeps its completion
 * current, and Reply stores each answer as JSON text in it. Until the view has a runtime, the
 * state answers that it is not ready and the two pixel lookups answer an error. FrameClock
 * supplies the timings, with SinceLast called before Record in each frame.
 */
#include "app/web/page_hook.h"

#include <emscripten/emscripten.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/replay/replay.h"
#include "app/runtime/frame_driver.h"
#include "app/runtime/game_runtime.h"
#include "backends/web/web_audio.h"
#include "backends/web/web_haptics.h"
#include "backends/web/web_input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/utils.h"
#include "game/flow/level_manager.h"

namespace app::web {

namespace {

using json = nlohmann::json;

struct Hook {
  PageView view;
  // The replay's completion: the last fraction the tray row reported.
  float completion = 0.f;
  // Compared by address only, to notice that the level manager has changed.
  const game::LevelManager* followed = nullptr;
  engine::Connection connection;
  std::string reply;  // the last answer, alive until the next call
};

// The page has one game, reached from JavaScript by plain functions.
Hook& TheHook() {
  static Hook hook;
  return hook;
}

// The text is kept in the static hook because the returned pointer must outlive this call; a local
// string would be gone on return.
const char* Reply(const json& j) {
  Hook& h = TheHook();
  h.reply = j.dump();
  return h.reply.c_str();
}

// "Lobby/Start" for the object Start under Lobby (under anything).
bool PathEndsWith(const engine::GameObject& o, std::string_view path) {
  // Matches whole names from the end of the path while climbing the parents. "Lobby/Start" first
  // compares "Start" with the object, then "Lobby" with its parent, and succeeds once no path is
  // left. Running out of parents first is a mismatch, and an empty path matches any object.
  const engine::Transform* t = &o.transform();
  while (!path.empty() && t) {
    const std::string& name = t->gameObject().name();
    const size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last != name) return false;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    t = t->parent();
  }
  return path.empty();
}

// Null tells a key that was never stored from a stored 0.
json Stored(const engine::SaveStore& save, std::string_view key) {
  return save.Exists(key) ? json(save.LoadInt(key)) : json(nullptr);
}

}  // namespace

// A negative last_ means there was no earlier frame, so the interval is 0; calls at 100 and then
// 116 give 0 and 16. The interval is kept for the Record that follows.
double FrameClock::SinceLast(double now) {
  interval_ = last_ < 0.0 ? 0.0 : now - last_;
  last_ = now;
  return interval_;
}

// Numbers frames from 1 and keeps the latest kKept of them, dropping the oldest when full.
void FrameClock::Record(double start, double end) {
  ++frames_;
  if (frames_ == 1) firstFrameEnd_ = end;
  if (kept_.size() == kKept) kept_.erase(kept_.begin());
  kept_.push_back({frames_, end - start, interval_});
}

// The given index is excluded, and frames already dropped are not returned, so the first result
// may be later than index + 1.
std::vector<FrameClock::Frame> FrameClock::Since(int index) const {
  std::vector<Frame> out;
  for (const Frame& f : kept_)
    if (f.index > index) out.push_back(f);
  return out;
}

// The view is copied but the objects it points to are not; they must live as long as the page may
// call in.
void InstallPageHook(const PageView& view) {
  TheHook().view = view;
}

// Meant to be called repeatedly: it returns at once while the manager is the same. A new manager
// starts again from 0, because the old fraction belonged to another one, and no manager leaves an
// empty connection.
void FollowCompletion() {
  Hook& h = TheHook();
  const game::LevelManager* lm = game::LevelManager::Instance();
  if (lm == h.followed) return;
  h.followed = lm;
  h.completion = 0.f;
  h.connection = lm ? game::LevelManager::Instance()->onPercentCompleteChange.Connect(
                          std::function<void(float)>([](float p) { TheHook().completion = p; }))
                    : engine::Connection();
}

}  // namespace app::web

using json = nlohmann::json;
using app::web::Reply;
using app::web::TheHook;

extern "C" {

// With a runtime set, clock, input and haptics must be set too. Only driver and audio may be null:
// the first omits framesPresented, the second makes soundSuspended null.
EMSCRIPTEN_KEEPALIVE const char* tidyshelf_state() {
  const app::web::PageView& v = TheHook().view;
  if (!v.runtime) return Reply({{"ready", false}});
  engine::World& world = v.runtime->world();
  json out = app::DescribeState(world, TheHook().completion);
  out["ready"] = true;
  const engine::SaveStore& save = *v.runtime->platform().save;
  out["stored"] = {{"money", app::web::Stored(save, game::Utils::KEY_MONEY)},
                   {"level", app::web::Stored(save, game::LevelManager::level_key)},
                   {"levelBonus", app::web::Stored(save, game::LevelManager::level_bonus_key)},
                   {"levelSpecial", app::web::Stored(save, game::LevelManager::level_special_key)}};
  out["screenSize"] = {world.screenSize().x, world.screenSize().y};
  out["frames"] = v.clock->frames();
  // Of those, the ones drawn: a still frame draws nothing.
  if (v.driver) out["framesPresented"] = v.driver->framesPresented();
  out["firstFrameEndMs"] = v.clock->firstFrameEnd();
  out["touches"] = v.input->touches();
  out["haptics"] = {{"available", backends::web::WebHaptics::Available()},
                    {"requests", v.haptics->requests()},
                    {"pulses", v.haptics->pulses()}};
  out["applicationPaused"] = world.applicationPaused();
  out["soundSuspended"] = v.audio ? json(v.audio->suspended()) : json(nullptr);
  return Reply(out);
}

// Only computes the pixel; nothing is touched. Kind 1, index 2, x 0, z 3 aims at cell [0, 3] of
// the second basket.
EMSCRIPTEN_KEEPALIVE const char* tidyshelf_aim(int kind, int index, int x, int z) {
  const app::web::PageView& v = TheHook().view;
  if (!v.runtime) return Reply({{"error", "the game has not started"}});
  app::ReplayTarget target;
  switch (kind) {
    case 0:
      target.kind = app::ReplayTarget::Kind::Basket;
      break;
    case 1:
      target.kind = app::ReplayTarget::Kind::Cell;
      break;
    case 2:
      target.kind = app::ReplayTarget::Kind::Tray;
      break;
    default:
      return Reply({{"error", "kind is 0 (basket), 1 (cell) or 2 (tray)"}});
  }
  target.index = index;
  target.cell = {x, z};
  engine::World& world = v.runtime->world();
  // AimTarget requires a target in the level in play, so the check has to come first.
  if (const std::string why = app::CheckTarget(world, target); !why.empty()) return Reply({{"error", why}});
  const glm::vec2 pixel = app::AimTarget(world, target);
  return Reply({{"pixel", {pixel.x, pixel.y}}});
}

// Answers for the first button that matches the path and has a RectTransform. Its visibility and
// interactability are reported, not required, so the caller must look at them before touching the
// pixel.
EMSCRIPTEN_KEEPALIVE const char* tidyshelf_control(const char* path) {
  const app::web::PageView& v = TheHook().view;
  if (!v.runtime) return Reply({{"error", "the game has not started"}});
  for (const engine::Button* b : v.runtime->world().FindObjectsOfType<engine::Button>(true)) {
    if (!app::web::PathEndsWith(b->gameObject(), path)) continue;
    const auto* rect = b->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const engine::Rect r = rect->GetWorldRect();
    return Reply({{"pixel", {r.x + r.width / 2.f, r.y + r.height / 2.f}},
                  {"shown", b->gameObject().activeInHierarchy()},
                  {"interactable", b->interactable}});
  }
  return Reply({{"error", std::string("no button ") + path}});
}

// Pass the returned last as the next since to get each kept frame once: since 5 with frames 6 and
// 7 returns last 7. With nothing new, last stays at since. The two arrays run in parallel, one
// entry per frame.
EMSCRIPTEN_KEEPALIVE const char* tidyshelf_frames(int since) {
  const app::web::PageView& v = TheHook().view;
  json work = json::array(), interval = json::array();
  int last = since;
  if (v.clock)
    for (const auto& f : v.clock->Since(since)) {
      work.push_back(f.workMs);
      interval.push_back(f.intervalMs);
      last = f.index;
    }
  return Reply({{"last", last}, {"workMs", work}, {"intervalMs", interval}});
}

}  // extern "C"
