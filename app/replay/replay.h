// Replays what a player did: a JSON script of touches, drags, waits and
// button calls, played frame by frame through engine::Input on the game scene,
// ending in a JSON picture of the puzzle (cells, trays, completion, states).
//
//   auto script = app::ParseReplay(doc, "replays/first.json");
//   if (!script) { std::cerr << script.message() << "\n"; return 1; }
//   auto state = app::RunReplay(script.value(), world, input, content);
//
// The world must hold a build list whose scene 1 is the game scene (scene 0
// may be loaded). Every mistake is one line naming the file, the entry (index
// and action) and the reason. The format is described in the README.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "backends/headless/scripted_input.h"
#include "engine/content/content_error.h"
#include "engine/content/content_loader.h"
#include "engine/input/input.h"
#include "engine/scene/event.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"

namespace app {

// What one replay may ask for: frames in all (ten minutes at 60 Hz) and
// points of one drag.
inline constexpr int kMaxReplayFrames = 60 * 60 * 10;
inline constexpr size_t kMaxDragPoints = 10'000;

// Where a touch lands: a screen pixel, a scene target (game::touch's points)
// aimed through the main camera when the action runs, or the middle of an
// interface widget named by its path in the game scene. Baskets and trays
// count from 1 in the level's order; cells are [x, z] of the basket's grid.
struct ReplayTarget {
  enum class Kind { Pixel, Basket, Cell, Tray, Widget };
  Kind kind = Kind::Pixel;
  glm::vec2 pixel{0.f};
  int index = 0;
  glm::ivec2 cell{0};
  std::string widget = {};  // "ShopToy/Buy"
};

struct ReplayAction {
  enum class Kind { Start, Touch, Drag, Wait, Validate, Remove };
  Kind kind = Kind::Wait;
  std::vector<ReplayTarget> points;  // one for a touch, one or more for a drag
  int hold = 0;                      // frames held still before lifting
  int framesPerCell = 1;             // frames from one drag point to the next
  int frames = 0;                    // wait
};

// Seconds per frame of a replay unless its file says otherwise.
inline constexpr float kReplayFrameSeconds = 1.f / 60.f;

struct ReplayScript {
  std::string file;  // shown in error lines
  std::string level;
  float dt = kReplayFrameSeconds;
  // The game's random picks; a recording names the seed its session ran with.
  uint32_t seed = engine::Random::kDefaultSeed;
  std::vector<ReplayAction> actions;
};

// The error type of the replay: one line.
using ReplayResult = engine::Result<nlohmann::json>;

// Checks the file's form (not yet the scene): keys, types, action names.
engine::Result<ReplayScript> ParseReplay(const nlohmann::json& doc, const std::string& file);
// Reads and parses the file.
engine::Result<ReplayScript> LoadReplay(const std::filesystem::path& path);

// Loads the game scene with the script's level, plays the actions and returns
// the final state. Each action's targets are checked against the level in
// play when the action runs (a replay may play on into the next level), and
// one outside it stops the replay with its one-line error.
ReplayResult RunReplay(const ReplayScript& script, engine::World& world, engine::Input& input,
                       engine::ContentLoader& content);

// The same one action at a time, for tools that choose the next action from
// what the last one did (the level solver's proof writer):
//
//   app::ReplaySession session(world, input, content);
//   if (auto opened = session.Open(script); !opened) ...
//   for (i...) if (auto played = session.Play(script, i); !played) ...
//   nlohmann::json state = session.State();
class ReplaySession {
 public:
  ReplaySession(engine::World& world, engine::Input& input, engine::ContentLoader& content);
  ~ReplaySession();
  ReplaySession(const ReplaySession&) = delete;
  ReplaySession& operator=(const ReplaySession&) = delete;

  // Loads the game scene with the script's level and lets it settle.
  engine::Result<> Open(const ReplayScript& script);
  // Refuses the action when a target is outside the level in play now.
  engine::Result<> Check(const ReplayScript& script, size_t index);
  // Plays one action (its targets aimed now); the error names the entry.
  engine::Result<> Play(const ReplayScript& script, size_t index);
  nlohmann::json State();

 private:
  engine::World& world_;
  engine::ContentLoader& content_;
  // One script for the whole session: the pointer stays where the last
  // action left it.
  backends::headless::ScriptedInput scripted_;
  float completion_ = 0.f;
  engine::Connection completionConnection_;
};

// Why a target is not in the level in play now (basket 9 of two, a cell
// outside the grid, a pixel off the screen, a widget missing or hidden), or
// empty when it is.
std::string CheckTarget(engine::World& world, const ReplayTarget& target);

// Where a target is touched through the main camera now, at the points of
// game::touch (a cell's top, a basket's opening, a tray), or the middle of a
// widget. The target must be in the level in play (see CheckTarget).
glm::vec2 AimTarget(engine::World& world, const ReplayTarget& target);

// The state that a replay prints, read from the scene as it is now.
nlohmann::json DescribeState(engine::World& world, float completion);

}  // namespace app
