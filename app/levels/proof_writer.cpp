/*
 * Plays a solution in a freshly built game and returns the replay text that reproduces it. Each
 * action passes through one helper that parses it, adds it to the script and plays it at once, so
 * the text holds just what was played, in the same order. After each touch on a cell the baskets'
 * heights are read back and compared with those the solver stored for that move. The first
 * mismatch or refused action ends the run with an error, and the text is put together only once
 * the game reports the level complete.
 */
#include "app/levels/proof_writer.h"

#include <cmath>

#include <fmt/format.h>

#include "app/replay/replay.h"
#include "engine/log/log.h"
#include "game/flow/game_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"

namespace levels {
namespace {

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

// Frames: a tray's lift, the row settling after a scroll, and the win move
// to its end. The basket's flights take what the game says they take.
constexpr int kAfterTap = 2;
constexpr int kAfterScroll = 60;
constexpr int kDragFrames = 20;
constexpr int kWinFrames = 200;

// Good for one Run: the script, the written actions and the last known heights build up as it
// plays. It keeps references to the game and the level, which must both outlive it.
class Writer {
 public:
  Writer(app::GameRuntime& game, const LevelEntry& level)
      : game_(game), level_(level), session_(game.world(), game.input(), game.content()) {
    script_.file = level.file + " (proof)";
    script_.level = level.name;
    script_.dt = app::kReplayFrameSeconds;
  }

  // Basket and tray indexes in the solution are used directly on the lists found here, so the
  // solution must come from this same level and count baskets and trays in the same order.
  engine::Result<std::string> Run(const std::vector<Move>& solution) {
    if (auto opened = session_.Open(script_); !opened) return opened.error();
    engine::World& world = game_.world();
    rc_ = world.FindObjectOfType<game::ObjectRaycaster>();
    baskets_ = world.FindObjectsOfType<game::Basket>(true);
    trays_ = world.FindObjectsOfType<game::PlaceableObjectsBasket>(true);
    row_ = world.FindObjectOfType<game::PlaceableObjectsBasketsParent>(true);
    if (!rc_ || !row_) return Fail("the game scene has no controller or tray row");
    before_ = Heights();
    if (auto r = Add({{"start", true}}); !r) return r.error();
    // A bonus level skips the picking and validating of baskets altogether; its moves go straight
    // to selecting a tray and touching a cell.
    const bool bonus = level_.kind == Kind::Bonus;
    int inUse = -1;
    for (size_t m = 0; m < solution.size(); ++m) {
      const Move& move = solution[m];
      if (!bonus && move.basket != inUse) {
        // The basket in use is validated and given time to return before the next one is touched.
        // The first move has none to send back, as inUse is still -1.
        if (inUse >= 0) {
          if (auto r = Add({{"validate", true}}); !r) return r.error();
          if (auto r = Add({{"wait", game::ObjectRaycaster::FramesBackToShelf(script_.dt)}}); !r)
            return r.error();
        }
        if (auto r = Add({{"touch", {{"basket", move.basket + 1}}}, {"hold", 2}}); !r) return r.error();
        if (auto r = Add({{"wait", game::ObjectRaycaster::FramesToWorkingPosition(script_.dt)}}); !r)
          return r.error();
        const game::GameManager* gm = game::GameManager::Instance();
        // Checks both that the right basket came forward and that the game is in its filling
        // state, so a failed pick is reported here and not as a missed cell later.
        if (rc_->currentBasket.get() != baskets_[static_cast<size_t>(move.basket)] || !gm ||
            gm->GetGameState() != game::GameManager::GameState::FillingBasket)
          return Fail(fmt::format("move {}: a touch on basket {} did not bring it to the working position",
                                  m + 1, move.basket + 1));
        inUse = move.basket;
      }
      bool placed = false;
      for (const glm::ivec2& cell : move.touches) {
        // Asked again before each try, which costs nothing while the tray is still selected.
        if (auto r = SelectTray(move.tray, m); !r) return r.error();
        if (auto r = Add({{"touch", {{"basket", move.basket + 1}, {"cell", {cell.x, cell.y}}}}, {"hold", 1}});
            !r)
          return r.error();
        // The heights decide between three outcomes: equal to the solution's, the move is done;
        // unchanged, the next cell is tried; anything else, the item sits where the remaining
        // moves do not expect it and the proof fails. Touches that set nothing stay in the replay,
        // since they were played too.
        const auto now = Heights();
        if (now == move.heights) {
          placed = true;
          break;
        }
        if (now != before_)
          return Fail(fmt::format("move {}: a touch on cell [{}, {}] of basket {} set the item elsewhere",
                                  m + 1, cell.x, cell.y, move.basket + 1));
        // Nothing set: the touch did not reach the cell; the next one may.
      }
      if (!placed)
        return Fail(
            fmt::format("move {}: no touch on basket {} sets tray {}'s item where the solution puts it",
                        m + 1, move.basket + 1, move.tray + 1));
      before_ = move.heights;
    }
    if (auto r = Add({{"wait", kWinFrames}}); !r) return r.error();
    const json state = session_.State();
    // A state without the key counts as incomplete.
    if (state.value("isComplete", false) != true)
      return Fail("the solution played to its end leaves the level incomplete: " + state.dump());
    // One action a line, as hand-written replays are.
    std::string text = "{\n  \"level\": " + json(level_.name).dump() +
                       ",\n  \"dt\": " + fmt::format("{:g}", script_.dt) + ",\n  \"actions\": [\n";
    for (size_t i = 0; i < doc_.size(); ++i)
      text += "    " + doc_[i].dump() + (i + 1 < doc_.size() ? ",\n" : "\n");
    return text + "  ]\n}\n";
  }

 private:
  engine::ContentError Fail(const std::string& why) const {
    return engine::ContentError(level_.file, {}, {}, why);
  }

  // Adds one action to the script and plays it.
  engine::Result<> Add(const ordered& entry) {
    // The single action goes through the replay parser as a one-action file, so the parser can
    // refuse it here. The dump and parse turn ordered JSON into the plain kind the parser is
    // given, while doc_ keeps the ordered entry and so its key order in the text.
    auto one = app::ParseReplay(
        json{{"level", level_.name}, {"actions", json::array({json::parse(entry.dump())})}}, script_.file);
    if (!one) return one.error();
    script_.actions.push_back(one.value().actions.front());
    doc_.push_back(entry);
    const size_t i = script_.actions.size() - 1;
    // Check and Play take the script and an index, so the action has to be appended before either
    // call.
    if (auto r = session_.Check(script_, i); !r) return r;
    return session_.Play(script_, i);
  }

  // Lists cells with x outside and z inside, the layout of Move::heights, which is what lets the
  // two be compared with ==. In a basket of depth 3, cell (1, 2) is at 1 * 3 + 2 = 5.
  std::vector<std::vector<int>> Heights() const {
    std::vector<std::vector<int>> out;
    for (const game::Basket* b : baskets_) {
      auto& h = out.emplace_back();
      for (int x = 0; x < b->width; ++x)
        for (int z = 0; z < b->depth; ++z) h.push_back(b->GetGrid(x, z).height);
    }
    return out;
  }

  bool OnScreen(glm::vec2 px) const {
    const glm::ivec2 s = game_.world().screenSize();
    return px.x >= 0.f && px.y >= 0.f && px.x < static_cast<float>(s.x) && px.y < static_cast<float>(s.y);
  }

  // Taps the tray, first scrolling the row to it when it is out of view or
  // the tap does not take.
  engine::Result<> SelectTray(int tray, size_t move) {
    game::PlaceableObjectsBasket* wanted = trays_[static_cast<size_t>(tray)];
    if (rc_->currentPlaceableObjectsBasket.get() == wanted) return {};
    const app::ReplayTarget target{app::ReplayTarget::Kind::Tray, {0.f, 0.f}, tray + 1, {0, 0}};
    // The first try scrolls only when the tray's aim point is off the screen; the second always
    // scrolls, for a tray that is in view but did not take the tap.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt == 1 || !OnScreen(app::AimTarget(game_.world(), target)))
        if (auto r = ScrollTo(tray); !r) return r;
      if (auto r = Add({{"touch", {{"tray", tray + 1}}}}); !r) return r;
      if (auto r = Add({{"wait", kAfterTap}}); !r) return r;
      if (rc_->currentPlaceableObjectsBasket.get() == wanted) return {};
    }
    return Fail(fmt::format("move {}: tray {} cannot be selected by a tap", move + 1, tray + 1));
  }

  // Drags low on the screen until the row heads for the tray: the row's
  // scroll turns a drag of one screen width into `sensitivity` world units.
  engine::Result<> ScrollTo(int tray) {
    const glm::vec2 screen(game_.world().screenSize());
    const float y = std::floor(screen.y * 0.08f);
    const float space = row_->_space;
    // Running out of drags is no error here: the tap that follows in SelectTray shows whether the
    // tray can be reached.
    for (int drag = 0; drag < 8; ++drag) {
      const float rowX = row_->transform().position().x;
      // Aims half a space past the tray's position. With space 2, tray 3, the row at 1,
      // sensitivity 10 and a screen 540 wide, the goal is 7 and dx is (1 - 7) * 540 / 10 = -324, a
      // drag to the left.
      const float goal = space * static_cast<float>(tray) + 0.5f * space;
      if (std::fabs(row_->targetPosition.x - space * static_cast<float>(tray)) < 0.01f) break;
      float dx = (rowX - goal) * screen.x / row_->sensitivity;
      // A drag starts 10% in from one side and covers at most 80% of the width, so both ends stay
      // on the screen; a longer way takes several drags.
      dx = std::clamp(dx, -0.8f * screen.x, 0.8f * screen.x);
      const float from = dx > 0 ? std::floor(0.1f * screen.x) : std::floor(0.9f * screen.x);
      const float to = std::round(from + dx);
      if (auto r = Add({{"drag", ordered::array({ordered::array({from, y}), ordered::array({to, y})})},
                        {"framesPerCell", kDragFrames}});
          !r)
        return r;
      if (auto r = Add({{"wait", kAfterScroll}}); !r) return r;
    }
    return {};
  }

  app::GameRuntime& game_;
  const LevelEntry& level_;
  app::ReplayScript script_;
  app::ReplaySession session_;
  // Runs parallel to script_.actions: the same actions as they will be written.
  std::vector<ordered> doc_;
  game::ObjectRaycaster* rc_ = nullptr;
  game::PlaceableObjectsBasketsParent* row_ = nullptr;
  std::vector<game::Basket*> baskets_;
  std::vector<game::PlaceableObjectsBasket*> trays_;
  std::vector<std::vector<int>> before_;
};

}  // namespace

engine::Result<std::string> WriteProof(const LevelLibrary& library, const LevelEntry& level,
                                       const std::vector<Move>& solution) {
  // The game's own log lines (services starting, sounds) are no part of the
  // tool's output; a failure comes back as the result's one line.
  engine::log::QuietConsole quiet;
  // Each proof gets its own runtime. It is declared before the writer, which holds a reference
  // into it, and so is destroyed after it.
  auto runtime = library.NewRuntime();
  if (!runtime) return runtime.error();
  Writer writer(*runtime.value()->game, level);
  return writer.Run(solution);
}

}  // namespace levels
