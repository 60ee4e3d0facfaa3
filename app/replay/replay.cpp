/*
 * Turns a replay document into a checked script and plays it on the game scene through scripted
 * pointer input. Parsing looks at the document alone: its helpers throw EntryError, and
 * ParseReplay turns that into an error naming the file and the entry. A session must be opened
 * first, which loads the scene and picks the level; then each action is checked and played in
 * turn, because a check is valid only for the level as it stands at that moment. Baskets and trays
 * are numbered from 1 in the order the world returns them, and checking, aiming and the final
 * state report share that numbering.
 */
#include "app/replay/replay.h"

#include <cmath>
#include <cstdint>
#include <set>

#include <fmt/format.h>

#include "backends/headless/scripted_input.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/storage/json_file.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/auto_load_scene.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/touch_points.h"
#include "game/screens/ui_lobby.h"
#include "game/screens/ui_manager.h"
#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_glocery_shop.h"

namespace app {
namespace {

using json = nlohmann::json;
using Error = engine::ContentError;
using backends::headless::ScriptedInput;

// Spells the verb as the file does, so an error found while playing names its entry the same way
// as one found while parsing, where the verb is taken from the JSON key.
const char* ActionName(ReplayAction::Kind kind) {
  switch (kind) {
    case ReplayAction::Kind::Start:
      return "start";
    case ReplayAction::Kind::Touch:
      return "touch";
    case ReplayAction::Kind::Drag:
      return "drag";
    case ReplayAction::Kind::Wait:
      return "wait";
    case ReplayAction::Kind::Validate:
      return "validate";
    case ReplayAction::Kind::Remove:
      return "remove";
  }
  return "?";
}

// The index counts from zero. Entry(3, "drag") gives "actions[3] (drag)"; with an empty action,
// when no verb was recognised yet, it is just "actions[3]".
std::string Entry(size_t index, const std::string& action) {
  return "actions[" + std::to_string(index) + "]" + (action.empty() ? "" : " (" + action + ")");
}

// Parsing one entry; errors carry only the reason, the caller adds the entry.
struct EntryError {
  std::string reason;
};

// Zero is accepted here, so a caller that needs at least one frame tests for it afterwards. The
// upper bound on each single count also keeps the sums in FramesOf small.
int FrameCount(const json& v, const char* key) {
  const auto frames = engine::JsonInt(v, 0, kMaxReplayFrames);
  if (!frames)
    throw EntryError{std::string("\"") + key + "\" must be a whole number of frames from 0 to " +
                     std::to_string(kMaxReplayFrames) + ", got " + engine::ShortJson(v)};
  return *frames;
}

// The z of the file ends up in the y member of the result; CheckTarget therefore compares y with
// the basket's depth.
glm::ivec2 CellOf(const json& v) {
  // Beyond an int no basket has the cell; refused here rather than wrapped.
  const auto x = v.is_array() && v.size() == 2 ? engine::JsonInt(v[0]) : std::nullopt;
  // Shape is tested before the elements are read, so a non-array or a list of the wrong length
  // leaves both values empty and ends in the same message as a fractional number.
  const auto z = v.is_array() && v.size() == 2 ? engine::JsonInt(v[1]) : std::nullopt;
  if (!x || !z) throw EntryError{"a cell must be [x, z] with whole numbers, got " + engine::ShortJson(v)};
  return {*x, *z};
}

// Zero and negative numbers pass this step and are refused by CheckTarget, which knows how many
// baskets or trays the level has.
int IndexOf(const json& v, const char* key) {
  // Within an int, never wrapped; which ones the level has is checked against it.
  const auto index = engine::JsonInt(v);
  if (!index)
    throw EntryError{std::string("\"") + key + "\" must be a whole number from 1, got " +
                     engine::ShortJson(v)};
  return *index;
}

// Only keeps the value within what a float can hold. Whether the point lies on the screen depends
// on the world's size and is left to CheckTarget.
bool IsPixel(const json& v) {
  return v.is_number() && std::abs(v.get<double>()) <= 1e9;
}

constexpr size_t kMaxWidgetPath = 200;

// The JSON type decides first: an array is a screen point, an object is one of the named forms.
// Only the form is settled here; whether the basket, tray or widget exists is asked just before
// the action plays.
ReplayTarget TargetOf(const json& v) {
  ReplayTarget t;
  if (v.is_array()) {
    if (v.size() != 2 || !IsPixel(v[0]) || !IsPixel(v[1]))
      throw EntryError{"a screen point must be [x, y] in pixels, got " + engine::ShortJson(v)};
    // The kind is not set on this path, so the default in ReplayTarget has to be Pixel for the
    // later switches to read this member.
    t.pixel = {v[0].get<float>(), v[1].get<float>()};
    return t;
  }
  if (!v.is_object())
    throw EntryError{
        "a target must be [x, y], {\"basket\": n}, {\"tray\": n}, "
        "{\"basket\": n, \"cell\": [x, z]} or {\"widget\": \"path\"}, got " +
        engine::ShortJson(v)};
  // Runs before any key is read, so a misspelt key is reported by name instead of being ignored
  // and changing where the touch lands.
  for (const auto& [key, value] : v.items())
    if (key != "basket" && key != "tray" && key != "cell" && key != "widget")
      throw EntryError{"unknown target key \"" + key + "\""};
  if (v.contains("widget")) {
    if (v.size() != 1) throw EntryError{"a widget target has no other key"};
    // A scene path is short; a longer one would only lengthen the error line.
    if (!v["widget"].is_string() || v["widget"].get<std::string>().empty() ||
        v["widget"].get<std::string>().size() > kMaxWidgetPath)
      throw EntryError{"\"widget\" must be the path of an interface widget, such as \"ShopToy/Buy\""};
    t.kind = ReplayTarget::Kind::Widget;
    t.widget = v["widget"].get<std::string>();
    return t;
  }
  const bool basket = v.contains("basket"), tray = v.contains("tray"), cell = v.contains("cell");
  // Equal flags mean both keys or neither, so one test covers {"basket": 1, "tray": 1} as well as
  // a lone {"cell": [0, 0]}.
  if (basket == tray) throw EntryError{"a target names exactly one of \"basket\" and \"tray\""};
  if (tray) {
    if (cell) throw EntryError{"a tray has no cells"};
    t.kind = ReplayTarget::Kind::Tray;
    t.index = IndexOf(v["tray"], "tray");
    return t;
  }
  t.index = IndexOf(v["basket"], "basket");
  t.kind = ReplayTarget::Kind::Basket;
  if (cell) {
    t.kind = ReplayTarget::Kind::Cell;
    t.cell = CellOf(v["cell"]);
  }
  return t;
}

// Refuses extra keys but does not demand the allowed ones, so optional keys such as "hold" may be
// missing.
void OnlyKeys(const json& entry, std::initializer_list<const char*> allowed) {
  for (const auto& [key, value] : entry.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) throw EntryError{"unexpected key \"" + key + "\""};
  }
}

// Compares JSON values, not truthiness: 1 and "true" are of other types and are refused like
// false.
void RequireTrue(const json& v, const char* verb) {
  if (v != true) throw EntryError{std::string("\"") + verb + "\" takes true"};
}

// The verb may be any key of the entry, so the keys are searched for it before anything else is
// read. verbOut is filled as soon as exactly one verb is known and before its argument is checked;
// a later throw then still leaves the caller the name for its message, while an earlier one leaves
// it empty.
ReplayAction ActionOf(const json& entry, std::string& verbOut) {
  static const std::set<std::string> verbs{"start", "touch", "drag", "wait", "validate", "remove"};
  if (!entry.is_object()) throw EntryError{"an action must be an object, got " + engine::ShortJson(entry)};
  std::vector<std::string> found;
  for (const auto& [key, value] : entry.items())
    if (verbs.count(key)) found.push_back(key);
  if (found.empty()) {
    std::string keys;
    for (const auto& [key, value] : entry.items()) keys += (keys.empty() ? "" : ", ") + key;
    throw EntryError{"unknown action (keys: " + (keys.empty() ? std::string("none") : keys) +
                     "); expected one of start, touch, drag, wait, validate, remove"};
  }
  if (found.size() > 1) throw EntryError{"one action per entry, got " + found[0] + " and " + found[1]};
  verbOut = found[0];
  const std::string& verb = found[0];
  // Reading a missing key from a const JSON object is undefined, but this key came from the
  // entry's own list, so it is present.
  const json& arg = entry[verb];
  ReplayAction a;
  if (verb == "start" || verb == "validate" || verb == "remove") {
    OnlyKeys(entry, {verb.c_str()});
    RequireTrue(arg, verb.c_str());
    a.kind = verb == "start"      ? ReplayAction::Kind::Start
             : verb == "validate" ? ReplayAction::Kind::Validate
                                  : ReplayAction::Kind::Remove;
  } else if (verb == "wait") {
    OnlyKeys(entry, {"wait"});
    a.kind = ReplayAction::Kind::Wait;
    a.frames = FrameCount(arg, "wait");
  } else if (verb == "touch") {
    OnlyKeys(entry, {"touch", "hold"});
    a.kind = ReplayAction::Kind::Touch;
    a.points.push_back(TargetOf(arg));
    if (entry.contains("hold")) a.hold = FrameCount(entry["hold"], "hold");
  } else {
    OnlyKeys(entry, {"drag", "framesPerCell", "hold"});
    a.kind = ReplayAction::Kind::Drag;
    // Both accepted drag forms end as the same list of points, so checking and playing need not
    // know which one was written. {"basket": 1, "cells": [[0, 0], [0, 1]]} becomes two Cell
    // targets on basket 1.
    if (arg.is_object() && arg.contains("cells")) {
      // Shorthand: cells of one basket.
      for (const auto& [key, value] : arg.items())
        if (key != "basket" && key != "cells") throw EntryError{"unknown drag key \"" + key + "\""};
      if (!arg.contains("basket")) throw EntryError{"\"cells\" needs a \"basket\""};
      const int basket = IndexOf(arg["basket"], "basket");
      if (!arg["cells"].is_array() || arg["cells"].empty())
        throw EntryError{"\"cells\" must be a non-empty list"};
      // The length is tested before any point is converted, so an oversized list costs no further
      // work.
      if (arg["cells"].size() > kMaxDragPoints)
        throw EntryError{"a drag has at most " + std::to_string(kMaxDragPoints) + " points"};
      for (const json& c : arg["cells"])
        a.points.push_back({ReplayTarget::Kind::Cell, {0.f, 0.f}, basket, CellOf(c)});
    } else if (arg.is_array() && !arg.empty() && !arg[0].is_number()) {
      // A list that starts with a number, such as [120, 300], is a single screen point and not a
      // list of targets; it falls through to the error below.
      if (arg.size() > kMaxDragPoints)
        throw EntryError{"a drag has at most " + std::to_string(kMaxDragPoints) + " points"};
      // Each element is parsed on its own, so one stroke may mix cells, trays, widgets and pixels.
      for (const json& p : arg) a.points.push_back(TargetOf(p));
    } else {
      throw EntryError{
          "\"drag\" takes {\"basket\": n, \"cells\": [[x, z], ...]} or a non-empty list of targets"};
    }
    if (entry.contains("framesPerCell")) {
      a.framesPerCell = FrameCount(entry["framesPerCell"], "framesPerCell");
      // FrameCount lets zero through, which suits a wait or a hold but not the move between two
      // points.
      if (a.framesPerCell < 1) throw EntryError{"\"framesPerCell\" must be at least 1"};
    }
    if (entry.contains("hold")) a.hold = FrameCount(entry["hold"], "hold");
  }
  return a;
}

// Frames an action plays: touches and drags press, move, hold and lift.
long long FramesOf(const ReplayAction& a) {
  switch (a.kind) {
    case ReplayAction::Kind::Wait:
      return a.frames;
    case ReplayAction::Kind::Touch:
      // One frame to press and one to lift around the hold: a hold of 3 plays 5 frames.
      return 2LL + a.hold;
    case ReplayAction::Kind::Drag:
      // The first point is reached by the press, so only the gaps between points cost moves. Four
      // points at 5 frames each with a hold of 2 play 2 + 2 + 3 * 5 = 19 frames. The subtraction
      // is unsigned and needs at least one point, which ActionOf ensures.
      return 2LL + a.hold + static_cast<long long>(a.points.size() - 1) * a.framesPerCell;
    default:
      // Start, validate and remove call the game directly and step no frame; whatever they set off
      // goes on in the frames of the actions that follow.
      return 0;
  }
}

// --- the scene ---------------------------------------------------------------

std::vector<game::Basket*> Baskets(engine::World& world) {
  // The order of this list is the numbering used in scripts: basket n is element n - 1. It is
  // fetched anew on each call because an action may change the level, so no pointer from it should
  // be kept across frames.
  return world.FindObjectsOfType<game::Basket>(true);
}
std::vector<game::PlaceableObjectsBasket*> Trays(engine::World& world) {
  return world.FindObjectsOfType<game::PlaceableObjectsBasket>(true);
}

// Counters for which the level manager's own choice is `wanted`: the smallest
// total number of finished levels whose kind and template index match.
bool ChooseCounters(game::LevelManager& lm, const game::LevelManager::LevelTemplate& wanted) {
  using Kind = game::LevelManager::LevelType;
  const int n = lm.GetTotalLevel();
  // Also guards the modulo below, which needs a length above zero.
  if (n == 0) return false;
  // Tries every total in rising order, so the first match is the smallest. The place within the
  // cycle, total % n, decides the kind: with n = 10, a total of 13 asks for the kind at place 3.
  // The upper limit ends the search for a template that no list holds.
  for (int total = 0; total < 4 * n * n; ++total) {
    const Kind kind = game::LevelManager::KindAt(total % n);
    // The kind's own counter picks the template; the other two fill up the total.
    for (int own = 0; own <= total; ++own) {
      const auto& tpl = lm.TemplateFor(kind, own);
      // No template for this kind at all, so larger values of its counter cannot help; go on with
      // the next total.
      if (!tpl) break;
      if (tpl != wanted) continue;
      lm.level = kind == Kind::Nomal ? own : 0;
      lm.levelBonus = kind == Kind::Bonus ? own : 0;
      lm.levelSpecial = kind == Kind::Special ? own : 0;
      // With a total of 13 and a match at own = 2, the other 11 finished levels still have to be
      // counted somewhere, or the manager would land on another place in the cycle.
      const int rest = total - own;
      // Park the rest on a counter of another kind.
      if (kind == Kind::Nomal)
        lm.levelSpecial += rest;
      else
        lm.level += rest;
      // Asks the manager itself whether its counters add up as intended. The candidate is written
      // before this test, so after a false result the counters may hold a failed try; Open then
      // gives up on the run.
      if (lm.GetTotalCurrentLevel() == total) return true;
    }
  }
  return false;
}

// The widget's rectangle, or null when the path names nothing with one.
const engine::RectTransform* WidgetAt(engine::World& world, const std::string& path) {
  const engine::GameObject* o = world.FindByPath(path);
  return o ? o->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

// Returns the reason for a refusal, or an empty string when the target can be aimed at. AimTarget
// relies on that answer and looks nothing up twice, so the two must accept the same kinds.
std::string CheckTarget(engine::World& world, const ReplayTarget& t) {
  switch (t.kind) {
    case ReplayTarget::Kind::Widget: {
      const engine::RectTransform* w = WidgetAt(world, t.widget);
      if (!w) return "widget \"" + t.widget + "\" is not in the game scene";
      if (!w->gameObject().activeInHierarchy()) return "widget \"" + t.widget + "\" is not shown";
      return {};
    }
    case ReplayTarget::Kind::Pixel: {
      const glm::vec2 size(world.screenSize());
      // Written as a negated "inside" test so that NaN, for which each comparison is false, is
      // refused too. The far edges are exclusive: on a 540x960 screen x may be 539 but not 540.
      if (!(t.pixel.x >= 0.f && t.pixel.y >= 0.f && t.pixel.x < size.x && t.pixel.y < size.y))
        return "screen point [" + fmt::format("{}, {}", t.pixel.x, t.pixel.y) + "] is outside the " +
               fmt::format("{}x{}", world.screenSize().x, world.screenSize().y) + " screen";
      return {};
    }
    case ReplayTarget::Kind::Tray: {
      const size_t count = Trays(world).size();
      // The lower bound must be tested as well as the count, since index 0 would pass the second
      // comparison and then read element -1.
      if (t.index < 1 || static_cast<size_t>(t.index) > count)
        return fmt::format("tray {} is not in the level (it has {} tray{})", t.index, count,
                           count == 1 ? "" : "s");
      return {};
    }
    case ReplayTarget::Kind::Basket:
    case ReplayTarget::Kind::Cell: {
      const auto baskets = Baskets(world);
      if (t.index < 1 || static_cast<size_t>(t.index) > baskets.size())
        return fmt::format("basket {} is not in the level (it has {} basket{})", t.index, baskets.size(),
                           baskets.size() == 1 ? "" : "s");
      const game::Basket* b = baskets[static_cast<size_t>(t.index - 1)];
      // Cells count from zero, unlike baskets: in a 3x2 basket [2, 1] is the last cell and [3, 0]
      // is outside.
      if (t.kind == ReplayTarget::Kind::Cell &&
          (t.cell.x < 0 || t.cell.y < 0 || t.cell.x >= b->width || t.cell.y >= b->depth))
        return fmt::format("cell [{}, {}] is outside basket {} ({}x{} cells)", t.cell.x, t.cell.y, t.index,
                           b->width, b->depth);
      return {};
    }
  }
  return {};
}

// Call only after CheckTarget accepted the same target and with no frame stepped in between:
// lookups and indices are used here without a further test.
glm::vec2 AimTarget(engine::World& world, const ReplayTarget& t) {
  switch (t.kind) {
    case ReplayTarget::Kind::Widget:
      // A widget's corners are used as pixels directly, whereas trays and baskets stand in the
      // scene and go through touch::AimAt.
      return WidgetAt(world, t.widget)->GetWorldCorners().Bounds().center();
    case ReplayTarget::Kind::Pixel:
      return t.pixel;
    case ReplayTarget::Kind::Tray:
      return game::touch::AimAt(world, game::touch::Tray(*Trays(world)[static_cast<size_t>(t.index - 1)]));
    case ReplayTarget::Kind::Basket:
    case ReplayTarget::Kind::Cell: {
      const game::Basket& b = *Baskets(world)[static_cast<size_t>(t.index - 1)];
      return game::touch::AimAt(world, t.kind == ReplayTarget::Kind::Cell ? game::touch::CellTop(b, t.cell)
                                                                          : game::touch::Opening(b));
    }
  }
  return {0.f, 0.f};
}

namespace {

// levels counts the object itself: 1 gives "Name", 2 gives "Parent/Name". The walk stops early at
// an object without a parent.
std::string PathBelow(const engine::GameObject& o, int levels) {
  std::string path = o.name();
  const engine::Transform* t = o.transform().parent();
  for (int i = 1; i < levels && t; ++i, t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

// The tray an item came from and its own name: "Tray1/Item2".
std::string ItemName(const game::PlaceableObject& item) {
  // Goes by the initial parent because a placed item hangs under its basket by then and no longer
  // shows its tray. If either step up is missing, the item's bare name is returned.
  const engine::GameObject* holder = item.initialParent.get();
  const engine::Transform* tray = holder ? holder->transform().parent() : nullptr;
  return (tray ? tray->gameObject().name() + "/" : std::string()) + item.gameObject().name();
}

template <typename E>
std::string NameOf(E value) {
  // Uses the value as an index into the name table. A negative value turns into a huge index, so
  // it too falls back to the plain number.
  const auto names = engine::EnumNames<E>::Get();
  const auto i = static_cast<size_t>(value);
  return i < names.size() ? names[i] : std::to_string(static_cast<int>(value));
}

}  // namespace

// Stops at the first thing it refuses and returns no partial script. The file name only labels
// errors and is kept for those raised while playing; nothing is opened here.
engine::Result<ReplayScript> ParseReplay(const json& doc, const std::string& file) {
  if (!doc.is_object())
    return Error(file, {}, {}, "a replay is a JSON object with \"level\" and \"actions\"");
  for (const auto& [key, value] : doc.items())
    if (key != "level" && key != "dt" && key != "seed" && key != "actions")
      return Error(file, key, {}, "unknown key (expected level, dt, seed, actions)");
  ReplayScript s;
  s.file = file;
  if (!doc.contains("level") || !doc["level"].is_string() || doc["level"].get<std::string>().empty())
    return Error(file, "level", {}, "must name a level template, e.g. \"levels/level_01\"");
  s.level = doc["level"].get<std::string>();
  if (doc.contains("dt")) {
    const json& dt = doc["dt"];
    if (!dt.is_number() || !(dt.get<double>() > 0.0) || dt.get<double>() > 1.0)
      return Error(file, "dt", {},
                   "must be a frame length in seconds above 0 and at most 1, got " + engine::ShortJson(dt));
    s.dt = dt.get<float>();
  }
  if (doc.contains("seed")) {
    const json& seed = doc["seed"];
    // The JSON library keeps signed and unsigned integers apart, so both are accepted and a
    // negative is refused before it could be read as unsigned. 5.0 is a floating-point value and
    // does not count as whole.
    const bool whole = seed.is_number_unsigned() || (seed.is_number_integer() && seed.get<long long>() >= 0);
    if (!whole || seed.get<unsigned long long>() > UINT32_MAX)
      return Error(file, "seed", {},
                   "must be a whole number from 0 to " + std::to_string(UINT32_MAX) + ", got " +
                       engine::ShortJson(seed));
    s.seed = static_cast<uint32_t>(seed.get<unsigned long long>());
  }
  if (!doc.contains("actions") || !doc["actions"].is_array())
    return Error(file, "actions", {}, "must be a list of actions");
  const json& actions = doc["actions"];
  long long frames = 0;
  for (size_t i = 0; i < actions.size(); ++i) {
    // Declared outside the try block so that the handler can still see the verb ActionOf had found
    // before it threw.
    std::string verb;
    try {
      s.actions.push_back(ActionOf(actions[i], verb));
    } catch (const EntryError& e) {
      return Error(file, Entry(i, verb), {}, e.reason);
    }
    // Every entry is bounded; their sum is too, so that a file of many long
    // waits cannot keep the tool busy for hours.
    frames += FramesOf(s.actions.back());
    // Tested per entry, so the error names the one that crosses the limit: two waits of the full
    // length are each valid alone, and the second is refused.
    if (frames > kMaxReplayFrames)
      return Error(file, Entry(i, verb), {},
                   "the replay would run more than " + std::to_string(kMaxReplayFrames) + " frames");
  }
  return s;
}

// Reading, JSON syntax and replay rules fail separately, each with the path and one message. The
// same kReplayJson limits bound the file's size and the parse.
engine::Result<ReplayScript> LoadReplay(const std::filesystem::path& path) {
  const engine::FileText text = engine::ReadFileText(path, engine::kReplayJson.maxBytes);
  if (!text.ok()) return Error(path.string(), {}, {}, "cannot be read: " + text.error);
  engine::JsonRead doc = engine::ParseJson(text.text, engine::kReplayJson);
  if (!doc.ok()) return Error(path.string(), {}, {}, "not valid JSON: " + doc.error);
  return ParseReplay(doc.value, path.string());
}

// The first failure ends the run, and the world stays as the actions before it left it. A state is
// returned only when all actions have played.
ReplayResult RunReplay(const ReplayScript& script, engine::World& world, engine::Input& input,
                       engine::ContentLoader& content) {
  ReplaySession session(world, input, content);
  if (auto opened = session.Open(script); !opened) return opened.error();
  for (size_t i = 0; i < script.actions.size(); ++i) {
    // Against the level in play now: an earlier action may have moved on to
    // the next level.
    if (auto checked = session.Check(script, i); !checked) return checked.error();
    if (auto played = session.Play(script, i); !played) return played.error();
  }
  return session.State();
}

ReplaySession::ReplaySession(engine::World& world, engine::Input& input, engine::ContentLoader& content)
    : world_(world), content_(content), scripted_(input) {}

ReplaySession::~ReplaySession() = default;

// The order of steps matters. The level file is tried before the scene is loaded, so a bad name
// costs no load; the seed is set before the load and the counters after it, as the manager comes
// with the scene; and no frame runs until both are in place.
engine::Result<> ReplaySession::Open(const ReplayScript& script) {
  if (!std::filesystem::exists(content_.PathOf(script.level)))
    return Error(script.file, "level", {},
                 "unknown level \"" + script.level + "\" (no " + content_.DisplayOf(script.level) + ")");
  // The refusal is this tool's one line; the loader's own log line would repeat it.
  const bool console = engine::log::ConsoleEnabled();
  // The earlier setting is put back rather than simply switching the console on, so a caller that
  // had it off keeps it off.
  engine::log::SetConsoleEnabled(false);
  auto wanted = content_.ParseTemplate(script.level);
  engine::log::SetConsoleEnabled(console);
  if (!wanted)
    return Error(script.file, "level", {}, "level \"" + script.level + "\" is refused: " + wanted.message());
  if (world_.sceneCount() <= game::AutoLoadScene::kGameSceneIndex)
    return Error(script.file, {}, {}, "the build list has no game scene (index 1)");
  // A refused scene is this tool's one line too: what the load logs is held
  // back, and written out only when the scene loads.
  // The game scene draws its random picks from the script's seed.
  world_.random().Seed(script.seed);
  // Lives outside the block because the capture ends with it, while the entries are needed after
  // the scene is known to be accepted.
  std::vector<engine::LogEntry> held;
  {
    engine::LogCapture capture;
    engine::log::SetConsoleEnabled(false);
    world_.LoadSceneNow(game::AutoLoadScene::kGameSceneIndex);
    engine::log::SetConsoleEnabled(console);
    held = capture.entries();
  }
  if (const auto& refused = content_.refusedScene())
    return Error(script.file, {}, {}, std::string("the game scene is refused: ") + refused->what());
  // Written out in their original order; any level other than Error goes out as Info.
  for (const engine::LogEntry& e : held) {
    if (e.level == engine::LogLevel::Error)
      engine::log::Error(std::string_view(e.text));
    else
      engine::log::Info(std::string_view(e.text));
  }
  game::LevelManager* lm = game::LevelManager::Instance();
  if (!lm) return Error(script.file, {}, {}, "the game scene has no LevelManager");
  // Before the first frame, when the manager builds its level from these.
  if (!ChooseCounters(*lm, wanted.value()))
    return Error(script.file, "level", {}, "\"" + script.level + "\" is not in the game scene's level lists");

  // Reset and connected before the first frames so that a change reported while the level builds
  // is not missed. The callback holds this, so the session must not be moved while connected.
  // InputRecorder leaves out the same two settling frames, and the two counts have to agree for a
  // recording to line up.
  completion_ = 0.f;
  completionConnection_ =
      lm->onPercentCompleteChange.Connect(std::function<void(float)>([this](float p) { completion_ = p; }));
  // The level is built in the first frame and settles in the next.
  scripted_.Wait(2).Run(world_, script.dt);
  return {};
}

// Looks at every point before any is played, so a drag with a bad third point never presses.
// Actions without points pass.
engine::Result<> ReplaySession::Check(const ReplayScript& script, size_t index) {
  const ReplayAction& a = script.actions[index];
  for (const ReplayTarget& t : a.points)
    if (std::string why = CheckTarget(world_, t); !why.empty())
      return Error(script.file, Entry(index, ActionName(a.kind)), {}, why);
  return {};
}

// Needs an opened session and a passed Check for the same index. Pointer actions queue their whole
// course on the scripted input and then run it to the end, so each has been lifted again before
// the next begins.
engine::Result<> ReplaySession::Play(const ReplayScript& script, size_t index) {
  const ReplayAction& a = script.actions[index];
  const std::string entry = Entry(index, ActionName(a.kind));
  ScriptedInput& scripted = scripted_;
  switch (a.kind) {
    case ReplayAction::Kind::Start: {
      // The lobby's start control: the game screen, and the HUD for the lobby.
      game::UIManager* ui = game::UIManager::instance();
      if (!ui) return Error(script.file, entry, {}, "the game scene has no UIManager");
      ui->StartGame();
      break;
    }
    case ReplayAction::Kind::Validate:
    case ReplayAction::Kind::Remove: {
      game::GameManager* gm = game::GameManager::Instance();
      if (!gm) return Error(script.file, entry, {}, "the game scene has no GameManager");
      if (a.kind == ReplayAction::Kind::Validate)
        gm->ValidateBasketButtonCallback();
      else
        gm->RemovePlaceableObjectButtonCallback();
      break;
    }
    case ReplayAction::Kind::Wait:
      scripted.Wait(a.frames).Run(world_, script.dt);
      break;
    case ReplayAction::Kind::Touch:
      scripted.Down(AimTarget(world_, a.points[0])).Hold(a.hold).Up().Run(world_, script.dt);
      break;
    case ReplayAction::Kind::Drag: {
      // Aimed now, so that a basket that flew in is aimed where it stands.
      std::vector<glm::vec2> pixels;
      // The whole stroke is resolved before the press, so a target that moves while the drag runs
      // is not followed.
      for (const ReplayTarget& t : a.points) pixels.push_back(AimTarget(world_, t));
      scripted.Down(pixels[0]);
      // Starts at 1 because the press is already on point 0. A drag of one point makes no move and
      // plays like a touch.
      for (size_t p = 1; p < pixels.size(); ++p) scripted.MoveTo(pixels[p], a.framesPerCell);
      scripted.Hold(a.hold).Up().Run(world_, script.dt);
      break;
    }
  }
  return {};
}

json ReplaySession::State() {
  return DescribeState(world_, completion_);
}

// Every key is written whatever the scene holds: a missing manager gives "None", zero, false or
// null, so readers need not test for absent keys. Completion is passed in because the session
// learns it from the manager's event.
json DescribeState(engine::World& world, float completion) {
  json out = json::object();
  const game::GameManager* gm = game::GameManager::Instance();
  const game::LevelManager* lm = game::LevelManager::Instance();
  const game::ObjectRaycaster* rc = world.FindObjectOfType<game::ObjectRaycaster>();
  out["gameState"] = gm ? NameOf(gm->gameState) : "None";
  // Indexed by the number behind UIManager::gameState, so the names must follow that enum's order
  // and cover its values.
  static const char* const kScreens[] = {"MENU", "GAME", "LEVELCOMPLETE", "GAMEOVER", "SETTINGS", "SHOP"};
  out["screen"] = kScreens[static_cast<size_t>(game::UIManager::gameState)];
  out["mode"] = rc ? (rc->placingState == game::PlacingState::Filling ? "Filling" : "Removing") : "None";
  // Widened to double and cut to six decimals, which drops float noise: a third held as 0.33333334
  // prints as 0.333333.
  out["completion"] = std::round(static_cast<double>(completion) * 1e6) / 1e6;
  out["stars"] = lm ? lm->starInGame : 0;
  out["isComplete"] = lm ? lm->isComplete : false;
  out["level"] = lm && lm->builtTemplate() ? json(lm->builtTemplate()->name()) : json(nullptr);
  json shown = json::array();
  if (const game::UIManager* ui = game::UIManager::instance()) {
    for (const auto* screen :
         {&ui->loading, &ui->lobby, &ui->ingame, &ui->complete, &ui->shopToy, &ui->shopFridge})
      if (const engine::GameObject* o = screen->get(); o && o->activeInHierarchy())
        shown.push_back(o->name());
    // The popups after a collect.
    for (const engine::Component* popup : {static_cast<const engine::Component*>(ui->UIClaimFridge()),
                                           static_cast<const engine::Component*>(ui->UIGloceryShop())})
      if (popup && popup->gameObject().activeInHierarchy()) shown.push_back(popup->gameObject().name());
  }
  // The lobby's popups.
  if (const game::UILobby* lobby = world.FindObjectOfType<game::UILobby>())
    for (const auto* popup : {&lobby->_setting, &lobby->_welcome, &lobby->_rate})
      if (const engine::GameObject* o = popup->get(); o && o->activeInHierarchy()) shown.push_back(o->name());
  out["screensShown"] = shown;
  // Stays null unless the raycaster's current basket turns up in the loop below. The number
  // written then counts from 1, so it can be used as a "basket" target.
  out["basketInUse"] = nullptr;
  out["trayInUse"] = nullptr;

  json baskets = json::array();
  const auto all = Baskets(world);
  for (size_t bi = 0; bi < all.size(); ++bi) {
    const game::Basket* b = all[bi];
    if (rc && rc->currentBasket.get() == b) out["basketInUse"] = static_cast<int>(bi + 1);
    // Indexed as heights[x][z]: a basket 3 wide and 2 deep gives three lists of two.
    json heights = json::array();
    for (int x = 0; x < b->width; ++x) {
      json column = json::array();
      for (int z = 0; z < b->depth; ++z) column.push_back(b->GetGrid(x, z).height);
      heights.push_back(column);
    }
    json items = json::array();
    if (const engine::GameObject* holder = b->placeableObjectsParent.get()) {
      for (int c = 0; c < holder->transform().childCount(); ++c) {
        const auto* item =
            holder->transform().GetChild(c)->gameObject().GetComponent<game::PlaceableObject>();
        // IsSet comes first because the grid elements read below are wanted only for an item that
        // has been placed.
        if (!item || !item->IsSet()) continue;
        // The item knows its grid elements but not their coordinates, so each is searched for in
        // the basket's grid and reported as [x, z], the form a "cell" target takes.
        json cells = json::array();
        for (const auto& row : *item->associatedGridElements)
          for (const game::GridPtr& g : row)
            for (int x = 0; x < b->width; ++x)
              for (int z = 0; z < b->depth; ++z)
                if (b->GetGridPtr(x, z) == g) cells.push_back({x, z});
        items.push_back({{"item", ItemName(*item)},
                         {"size", {item->size.x, item->size.y, item->size.z}},
                         {"y", item->currentYInBastket},
                         {"cells", cells}});
      }
    }
    baskets.push_back({{"name", PathBelow(b->gameObject(), 1)},
                       {"locked", b->_isLock},
                       {"heights", heights},
                       {"items", items}});
  }
  out["baskets"] = baskets;

  json trays = json::array();
  const auto allTrays = Trays(world);
  for (size_t ti = 0; ti < allTrays.size(); ++ti) {
    const game::PlaceableObjectsBasket* tray = allTrays[ti];
    if (rc && rc->currentPlaceableObjectsBasket.get() == tray) out["trayInUse"] = static_cast<int>(ti + 1);
    // Lists what can still be taken from the tray; items already set are reported under their
    // basket.
    json free = json::array();
    if (const engine::GameObject* holder = tray->placeableObjectsContainer.get())
      for (int c = 0; c < holder->transform().childCount(); ++c) {
        const engine::GameObject& o = holder->transform().GetChild(c)->gameObject();
        const auto* item = o.GetComponent<game::PlaceableObject>();
        if (item && !item->IsSet()) free.push_back(o.name());
      }
    trays.push_back({{"name", tray->gameObject().name()}, {"free", free}});
  }
  out["trays"] = trays;
  return out;
}

}  // namespace app
