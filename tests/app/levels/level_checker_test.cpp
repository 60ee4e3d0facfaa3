// The level checker: one broken level per rule, each refused in one line
// naming the file, the object path and the field; a sound level passes, and
// so does every shipped level.
#include "app/levels/level_checker.h"

#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/levels/level_tool.h"
#include "tests/app/levels/library_fixture.h"
#include "tests/engine/storage/temp_folder.h"

namespace levels {
namespace {

using json = nlohmann::json;

const std::string kFixture = TIDYSHELF_SOURCE_DIR "/tests/app/levels/fixtures/small_level.json";

// The object at a path of names below the template's top object.
json& At(json& doc, const std::string& path) {
  // Walks one name per round. For "Shelf/Basket1" the first slash is at 5, so round one takes
  // "Shelf" and sets start to 6; round two finds no slash, takes "Basket1" and stops. An empty
  // path gives the template's top object. The result is a reference into `doc`, so edits through
  // it change the document, and it must not be used after an array holding it has grown or shrunk.
  json* o = &doc["template"];
  size_t start = 0;
  while (start < path.size()) {
    const size_t end = path.find('/', start);
    const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    json* next = nullptr;
    // There is no break, so of several children with the same name the last one is taken.
    for (json& c : (*o)["children"])
      if (c["name"] == name) next = &c;
    // Throwing makes a mistyped path fail the test at once, instead of leaving a case that edits
    // the wrong object.
    if (!next) throw std::runtime_error("no " + path + " in the fixture");
    o = next;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return *o;
}

// Returns the first component of the type by reference, so callers can set or erase its fields in
// place.
json& Component(json& object, const std::string& type) {
  for (json& c : object["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error("no " + type);
}

void Drop(json& object, const std::string& type) {
  json& list = object["components"];
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]["type"] == type) {
      // Erasing by position shifts the later entries down, so the loop ends here. Only the first
      // component of the type goes; if there is none, the object stays as it was.
      list.erase(i);
      return;
    }
}

// A basket `width` cells across, its colliders with it.
void Widen(json& basket, int width) {
  // The width counts cells and the collider's x size takes the same number, so the two still agree
  // and only the width is at fault. Width 16 already leaves the screen on the shelf; width 11 gets
  // past that rule and loses just its end columns, 0 and 10, at the working position.
  Component(basket, "Basket")["width"] = width;
  for (json& c : basket["components"])
    if (c["type"] == "BoxCollider") c["size"][0] = width;
}

class LevelCheckerTest : public testing::LibraryFixture {
 protected:
  // Parsed afresh for each call, so one case's edit cannot leak into the next.
  static json Fixture() {
    std::ifstream in(kFixture);
    return json::parse(in);
  }
  // The refusals of the fixture after `edit`, written to a file of its own.
  std::vector<std::string> Check(const std::function<void(json&)>& edit) {
    // The edited document goes through a real file and the loader, as a level on disk would. If
    // the loader refuses it, its message is returned as the only line and the checker does not
    // run, so the table can hold refusals of both kinds.
    json doc = Fixture();
    edit(doc);
    folder_.Write("broken.json", doc.dump(1));
    auto level = library_->Load((folder_.path() / "broken.json").string());
    if (!level) return {level.message()};
    return CheckLevel(*library_, level.value());
  }
  // Has to name the same file that Check writes, because the expected lines start with this path.
  std::string File() const { return (folder_.path() / "broken.json").string(); }

  engine::testing::TempFolder folder_;
};

TEST_F(LevelCheckerTest, TheSoundFixturePasses) {
  // With no edit there is no refusal, which shows that those in the table below come from the
  // edits and not from the fixture.
  EXPECT_EQ(Check([](json&) {}), std::vector<std::string>{});
}

// One row of the table: the label shown on failure, the edit that breaks the sound fixture, and
// the exact text expected.
struct Broken {
  const char* rule;
  std::function<void(json&)> edit;
  const char* refusal;  // after "<file>: "
};

TEST_F(LevelCheckerTest, EachRuleRefusesItsBrokenLevelInOneLine) {
  // The numbers in the refusals follow from the fixture and the edit. With `_space` at 2.0, for
  // instance, Tray2 is centred on x -2.00; each tray is 2.40 wide, so they share the stretch from
  // -1.20 to -0.80.
  const Broken cases[] = {
      {"content the loader refuses",
       [](json& d) { Component(At(d, "Shelf/Basket1"), "Basket")["width"] = "three"; },
       "SmallLevel/Shelf/Basket1: Basket.width: expected an integer, got \"three\""},
      {"no basket list", [](json& d) { d["template"]["components"] = json::array(); },
       "SmallLevel: BasketContainer: missing (the level's baskets are listed by it)"},
      {"a basket without item holder",
       [](json& d) { Component(At(d, "Shelf/Basket1"), "Basket").erase("placeableObjectsParent"); },
       "SmallLevel/Shelf/Basket1: Basket.placeableObjectsParent: missing (the items set into the basket need "
       "a "
       "holder)"},
      {"a basket no touch can pick",
       [](json& d) { Component(At(d, "Shelf/Basket1"), "Basket").erase("colliderForSelection"); },
       "SmallLevel/Shelf/Basket1: Basket.colliderForSelection: missing (a touch cannot pick the basket from "
       "the "
       "shelf)"},
      {"a basket off the basket layer", [](json& d) { At(d, "Shelf/Basket1")["layer"] = "Default"; },
       "SmallLevel/Shelf/Basket1: layer: a basket needs a collider on the basket layer (it has one on "
       "\"Default\")"},
      {"a lock without its decoration",
       [](json& d) { Component(At(d, "Shelf/Basket1"), "Basket")["_isLock"] = true; },
       "SmallLevel/Shelf/Basket1: Basket._rewardedBox: a locked basket needs its lock decoration (without "
       "one it is "
       "open from the start)"},
      {"a child of the row that is no tray",
       [](json& d) { Drop(At(d, "Trays/Tray2"), "PlaceableObjectsBasket"); },
       "SmallLevel/Trays/Tray2: PlaceableObjectsBasket: missing (every child of the tray row counts as a "
       "tray, so "
       "the level would never complete)"},
      {"a tray outside the row",
       [](json& d) {
         // A copy, not a reference: the push_back below may move the children, and the original is
         // then erased from the row.
         json tray = At(d, "Trays/Tray2");
         d["template"]["children"].push_back(tray);
         // Looked up only after the push_back, which could have left an earlier reference
         // dangling.
         json& row = At(d, "Trays");
         // Erases by position, so it counts on Tray2 standing second in the row.
         row["children"].erase(1);
         // References are stored as full paths from the top object. The moved tray's holder and
         // its items' models would still name places under Trays, so they are pointed to the new
         // path, leaving the tray's position outside the row as the fault.
         Component(d["template"]["children"].back(), "PlaceableObjectsBasket")["placeableObjectsContainer"] =
             "SmallLevel/Tray2/Items";
         for (json& item : d["template"]["children"].back()["children"][0]["children"]) {
           const std::string self = "SmallLevel/Tray2/Items/" + item["name"].get<std::string>();
           Component(item, "PlaceableObject")["normalModel"] = self + "/Normal";
           Component(item, "PlaceableObject")["specialModel"] = self + "/Special";
         }
       },
       "SmallLevel/Tray2: PlaceableObjectsBasket: the tray is outside the tray row (it never scrolls into "
       "view or "
       "counts)"},
      {"a tray no tap can select", [](json& d) { Drop(At(d, "Trays/Tray1"), "BoxCollider"); },
       "SmallLevel/Trays/Tray1: layer: a tap cannot select the tray: it needs a collider on the row's tray "
       "layer (it "
       "has none on \"Tray\")"},
      {"an empty tray", [](json& d) { At(d, "Trays/Tray2/Items")["children"] = json::array(); },
       "SmallLevel/Trays/Tray2: PlaceableObjectsBasket.placeableObjectsContainer: the tray holds no item"},
      {"an item that cannot be taken out again",
       [](json& d) { At(d, "Trays/Tray1/Items/Item2")["layer"] = "Tray"; },
       "SmallLevel/Trays/Tray1/Items/Item2: layer: a touch cannot take the item out again: it needs a "
       "collider on "
       "the item layer (it has one on \"Tray\")"},
      // The loader's field range refuses it before the checker's own rule runs.
      {"an item of no size",
       [](json& d) {
         Component(At(d, "Trays/Tray1/Items/Item1"), "PlaceableObject")["size"] = {1, 0, 1};
       },
       "SmallLevel/Trays/Tray1/Items/Item1: PlaceableObject.size: expected a list of 3 integers from 1 to "
       "16, "
       "got [1,0,1]"},
      {"an item larger than every unlocked basket",
       [](json& d) {
         // A length of 3 would fit across the basket's 3 cells, but here it lies along another
         // axis, and the checker does not turn an item to make it fit.
         Component(At(d, "Trays/Tray1/Items/Item1"), "PlaceableObject")["size"] = {1, 1, 3};
       },
       "SmallLevel/Trays/Tray1/Items/Item1: PlaceableObject.size: [1, 1, 3] fits no unlocked basket (3x2 "
       "cells 1 "
       "high)"},
      {"more items than room",
       [](json& d) {
         // Each bar alone still fits the 3x2 basket. Together the items take 3 + 3 + 1 + 1 = 8
         // units, and the basket has 3 x 2 x 1 = 6.
         for (const char* item : {"Trays/Tray1/Items/Item1", "Trays/Tray1/Items/Item2"})
           Component(At(d, item), "PlaceableObject")["size"] = {3, 1, 1};
       },
       "SmallLevel: PlaceableObject.size: the items' volume 8 exceeds the unlocked baskets' 6"},
      {"an item outside its tray",
       [](json& d) {
         // The position is relative to the tray, whose centre is at x 0 and z -1.50. The item is
         // 0.46 wide, so at x 2.5 it spans 2.27 to 2.73, well past the tray's edge at 1.20, while
         // its z stays inside.
         At(d, "Trays/Tray1/Items/Item2")["position"] = {2.5, 0.1, 0};
       },
       "SmallLevel/Trays/Tray1/Items/Item2: position: the item stands outside its tray (x 2.27 to 2.73, z "
       "-1.73 to "
       "-1.27; the tray x -1.20 to 1.20, z -2.50 to -0.50)"},
      {"trays that overlap along the row",
       [](json& d) { Component(At(d, "Trays"), "PlaceableObjectsBasketsParent")["_space"] = 2.0; },
       "SmallLevel/Trays/Tray2: BoxCollider: overlaps Tray1 along the row (x -3.20 to -0.80 and -1.20 to "
       "1.20): a "
       "tap may pick the wrong tray"},
      {"a basket wider than the shelf's view", [](json& d) { Widen(At(d, "Shelf/Basket1"), 16); },
       "SmallLevel/Shelf/Basket1: Basket: on the shelf the basket reaches off screen"},
      {"cells off screen at the working position", [](json& d) { Widen(At(d, "Shelf/Basket1"), 11); },
       "SmallLevel/Shelf/Basket1: Basket: at the working position cells [0, 0], [0, 1], [10, 0], [10, 1] are "
       "off screen"},
  };
  for (const Broken& c : cases) {
    // All cases fail on the same source lines, so the trace is what tells which rule broke.
    SCOPED_TRACE(c.rule);
    const auto lines = Check(c.edit);
    // An assert, because front() on an empty list is undefined.
    ASSERT_FALSE(lines.empty());
    // The rule's own line comes first; a broken part may stop later rules.
    EXPECT_EQ(lines.front(), File() + ": " + c.refusal);
  }
}

TEST_F(LevelCheckerTest, EveryShippedLevelPasses) {
  for (const LevelEntry& e : library_->shipped()) {
    const auto lines = CheckLevel(*library_, e);
    // An expectation rather than an assert, so a single run reports each failing level with its
    // first refusal.
    EXPECT_TRUE(lines.empty()) << e.file << ":\n" << (lines.empty() ? "" : lines.front());
  }
}

TEST(LevelCheckerCommandTest, ExitsNonZeroOnAnyRefusal) {
  ToolOptions options;
  options.files = {kFixture};
  // The sound file alone gives 0, so the 1 below can only come from the file added next. That file
  // does not exist, which counts as a refusal, and one such file is enough although the other
  // passes.
  EXPECT_EQ(RunCheckLevels(options), 0);
  options.files.push_back(TIDYSHELF_SOURCE_DIR "/tests/app/levels/fixtures/no_such_level.json");
  EXPECT_EQ(RunCheckLevels(options), 1);
}

}  // namespace
}  // namespace levels
