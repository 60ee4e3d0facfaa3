// The replay tool on the shipped game scene: a recorded first level played
// back to completion, and every kind of refusal as one line naming the entry.
#include "app/replay/replay.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "game/flow/level_manager.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/game/e2e/game_scene.h"

namespace {

using nlohmann::json;

class ReplayTest : public game::testing::GameScene {
 protected:
  void SetUp() override { Prepare(); }

  engine::Result<json> Run(const json& doc) {
    auto script = app::ParseReplay(doc, "r.json");
    if (!script) return script.error();
    return app::RunReplay(script.value(), world, input, content);
  }
  // The final state of a replay of tests/game/e2e/replays/, null when it is refused.
  json Replayed(const char* name) {
    auto script = app::LoadReplay(std::string(TIDYSHELF_SOURCE_DIR "/tests/game/e2e/replays/") + name);
    EXPECT_TRUE(script.ok()) << script.message();
    if (!script.ok()) return json();
    auto state = app::RunReplay(script.value(), world, input, content);
    EXPECT_TRUE(state.ok()) << state.message();
    return state.ok() ? state.value() : json();
  }
};

TEST_F(ReplayTest, RecordedFirstLevelEndsCompleteWithEveryCellFilled) {
  auto script = app::LoadReplay(TIDYSHELF_SOURCE_DIR "/tests/game/e2e/replays/first_level.json");
  ASSERT_TRUE(script.ok()) << script.message();
  auto state = app::RunReplay(script.value(), world, input, content);
  ASSERT_TRUE(state.ok()) << state.message();
  const json& s = state.value();
  EXPECT_EQ(s["completion"], 1.0);
  EXPECT_EQ(s["stars"], 3);
  EXPECT_EQ(s["isComplete"], true);
  // The win move has sent the basket home.
  EXPECT_EQ(s["gameState"], "WaitingForBasket");
  EXPECT_EQ(s["basketInUse"], nullptr);
  EXPECT_EQ(s["mode"], "Filling");
  EXPECT_EQ(s["screen"], "GAME");
  ASSERT_EQ(s["baskets"].size(), 1u);
  EXPECT_EQ(s["baskets"][0]["heights"], json::parse("[[1, 1], [1, 1], [1, 1]]"));
  // Three items from each tray, each in a cell of its own.
  int fromTray1 = 0;
  std::set<json> cells;
  for (const json& item : s["baskets"][0]["items"]) {
    fromTray1 += item["item"].get<std::string>().rfind("Tray1/", 0) == 0;
    ASSERT_EQ(item["cells"].size(), 1u);
    cells.insert(item["cells"][0]);
  }
  EXPECT_EQ(s["baskets"][0]["items"].size(), 6u);
  EXPECT_EQ(fromTray1, 3);
  EXPECT_EQ(cells.size(), 6u);
  for (const json& tray : s["trays"]) EXPECT_TRUE(tray["free"].empty()) << tray.dump();
}

// A benchmark or bot that silenced the console keeps it silent; the game's
// own run keeps it on.
TEST_F(ReplayTest, LeavesTheConsoleAsItFoundIt) {
  for (const bool console : {false, true}) {
    engine::log::SetConsoleEnabled(console);
    auto state = Run(json::parse(R"({ "level": "levels/level_01", "actions": [ { "wait": 1 } ] })"));
    const bool after = engine::log::ConsoleEnabled();
    engine::log::SetConsoleEnabled(true);
    ASSERT_TRUE(state.ok()) << state.message();
    EXPECT_EQ(after, console);
  }
}

TEST_F(ReplayTest, RemovingTakesTheTouchedItemBackToItsTray) {
  auto state = Run(json::parse(R"({ "level": "levels/level_01", "actions": [
    { "start": true }, { "touch": { "basket": 1 }, "hold": 2 }, { "wait": 40 }, { "touch": { "tray": 1 } },
    { "drag": { "basket": 1, "cells": [[0, 0], [1, 0]] } }, { "remove": true }, { "wait": 18 },
    { "touch": { "basket": 1, "cell": [0, 0] } } ] })"));
  ASSERT_TRUE(state.ok()) << state.message();
  const json& s = state.value();
  EXPECT_EQ(s["mode"], "Removing");
  EXPECT_EQ(s["baskets"][0]["heights"], json::parse("[[0, 0], [1, 0], [0, 0]]"));
  EXPECT_EQ(s["trays"][0]["free"].size(), 2u);
  EXPECT_EQ(s["basketInUse"], 1);
}

// On a bonus level a new touch makes the basket under it current and fills
// it in the same frame, even at the basket's outer end, near the HUD's
// corner buttons.
TEST_F(ReplayTest, BonusSecondTouchFillsTheCellUnderIt) {
  auto script = app::LoadReplay(TIDYSHELF_SOURCE_DIR "/tests/game/e2e/replays/bonus_second_cell_repro.json");
  ASSERT_TRUE(script.ok()) << script.message();
  auto state = app::RunReplay(script.value(), world, input, content);
  ASSERT_TRUE(state.ok()) << state.message();
  const json& s = state.value();
  EXPECT_EQ(s["gameState"], "FillingBasket");
  EXPECT_EQ(s["mode"], "Filling");
  EXPECT_EQ(s["basketInUse"], 2);
  ASSERT_EQ(s["baskets"].size(), 2u);
  EXPECT_EQ(s["baskets"][0]["heights"], json::parse("[[0, 0], [0, 0], [0, 0]]"));
  EXPECT_EQ(s["baskets"][1]["heights"], json::parse("[[1, 0], [1, 0], [0, 0]]"));
  EXPECT_EQ(s["trays"][0]["free"].size(), 4u);
}

// The eighth level's 6x6 basket, four units high: a drag along each row, front
// to back, lays its items in that row (a 2-deep item in that row and the next).
TEST_F(ReplayTest, ADragOverEachRowOfTheTallBasketFillsThatRow) {
  const json s = Replayed("every_row_of_the_tall_basket.json");
  ASSERT_FALSE(s.is_null());
  ASSERT_EQ(s["level"], "levels/level_08");
  const json all =
      json::parse("[[1,1,1,1,1,1],[1,1,1,1,1,1],[1,1,1,1,1,1],[1,1,1,1,1,1],[1,1,1,1,1,1],[1,1,1,1,1,1]]");
  EXPECT_EQ(s["baskets"][0]["heights"], all);
  // The rows each drag went along, by tray and item.
  auto rowsOf = [](const std::string& item) -> std::set<int> {
    const std::string tray = item.substr(0, item.find('/'));
    const int n = std::stoi(item.substr(item.find("Item") + 4));
    if (tray == "Tray4") return {n <= 6 ? 0 : 5};
    if (tray == "Tray3") return {n <= 2 ? 1 : 2};
    return {3, 4};
  };
  EXPECT_EQ(s["baskets"][0]["items"].size(), 19u);
  for (const json& item : s["baskets"][0]["items"]) {
    std::set<int> rows;
    for (const json& cell : item["cells"]) rows.insert(cell[1].get<int>());
    EXPECT_EQ(rows, rowsOf(item["item"])) << item.dump();
  }
  EXPECT_EQ(s["stars"], 2);
}

// A tap on the front wall of the basket in use reaches no tray: the tray
// stays selected and the next stroke fills from it.
TEST_F(ReplayTest, ATapOnTheBasketsFrontWallKeepsTheTray) {
  const json s = Replayed("front_wall_tap_keeps_the_tray.json");
  ASSERT_FALSE(s.is_null());
  EXPECT_EQ(s["trayInUse"], 1);
  EXPECT_EQ(s["baskets"][0]["heights"], json::parse("[[1, 0, 0], [1, 0, 0], [1, 0, 0]]"));
  for (const json& item : s["baskets"][0]["items"])
    EXPECT_EQ(item["item"].get<std::string>().rfind("Tray1/", 0), 0u);
}

// A third of one tray and two thirds of the other, 3 of 6 items: exactly half,
// two stars.
TEST_F(ReplayTest, AThirdAndTwoThirdsMakeTwoStars) {
  const json s = Replayed("thirds_make_two_stars.json");
  ASSERT_FALSE(s.is_null());
  EXPECT_EQ(s["completion"], 0.5);
  EXPECT_EQ(s["stars"], 2);
}

// The first level filled, Retry pressed during the win move, the level played
// again, its payout collected, the fridge offer claimed and the grocery shop
// closed: one level-complete card (its win sound), one
// level advance, the second level in the lobby.
TEST_F(ReplayTest, RetryDuringTheWinMoveGivesOneCardAndOneLevelAdvance) {
  const json s = Replayed("retry_during_the_win_move.json");
  ASSERT_FALSE(s.is_null());
  EXPECT_EQ(audio.Count("audio/win"), 1);
  EXPECT_EQ(s["level"], "levels/level_02");
  EXPECT_EQ(s["screensShown"], json::array({"Lobby"}));
  ASSERT_NE(game::LevelManager::Instance(), nullptr);
  EXPECT_EQ(game::LevelManager::Instance()->level, 1);
}

// A replay may play on into the next level: each action's targets are those
// of the level in play when it runs. The first level is finished, its payout
// collected, and the second level's third tray and the back row of its 3x3
// basket are aimed at (neither is in the first level); a fourth basket is
// refused by name.
class ReplayIntoNextLevelTest : public ReplayTest {
 protected:
  json FirstLevelThenCollect() {
    world.LoadSceneNow(1);
    const glm::vec2 claim = Pixel(*world.FindByPath("Complete/Card/Claim"));
    std::ifstream in(TIDYSHELF_SOURCE_DIR "/tests/game/e2e/replays/first_level.json");
    json doc = json::parse(in);
    // The win move (3 s), then the collect button shows after 3 s more.
    doc["actions"].push_back({{"wait", 300}});
    doc["actions"].push_back({{"touch", {claim.x, claim.y}}});
    // The free fridge offer, then the grocery shop, before the next level.
    doc["actions"].push_back({{"touch", {{"widget", "ClaimFridge/Card/Claim"}}}});
    doc["actions"].push_back({{"touch", {{"widget", "GloceryShop/Card/Close"}}}});
    doc["actions"].push_back({{"wait", 30}});
    doc["actions"].push_back({{"start", true}});
    return doc;
  }
};

TEST_F(ReplayIntoNextLevelTest, TargetsAreThoseOfTheLevelInPlay) {
  json doc = FirstLevelThenCollect();
  for (const char* a :
       {R"({"touch": {"basket": 1}, "hold": 2})", R"({"wait": 40})", R"({"touch": {"tray": 3}})",
        R"({"drag": {"basket": 1, "cells": [[2, 2], [1, 2]]}, "framesPerCell": 2})"})
    doc["actions"].push_back(json::parse(a));
  auto state = Run(doc);
  ASSERT_TRUE(state.ok()) << state.message();
  const json& s = state.value();
  ASSERT_EQ(s["baskets"].size(), 2u) << "the second level is in play";
  EXPECT_EQ(s["trays"].size(), 3u);
  EXPECT_EQ(s["basketInUse"], 1);
  EXPECT_EQ(s["baskets"][0]["heights"], json::parse("[[0, 0, 0], [0, 0, 1], [0, 0, 1]]"));
  EXPECT_EQ(s["trays"][2]["free"].size(), 2u);
}

TEST_F(ReplayIntoNextLevelTest, ATargetOutsideTheLevelInPlayIsRefused) {
  json doc = FirstLevelThenCollect();
  const size_t at = doc["actions"].size();
  doc["actions"].push_back(json::parse(R"({"touch": {"basket": 3}})"));
  auto state = Run(doc);
  ASSERT_FALSE(state.ok());
  EXPECT_EQ(state.message(), "r.json: actions[" + std::to_string(at) +
                                 "] (touch): basket 3 is not in the level (it has 2 baskets)");
}

// The README's pictures of the shops, the offer and the lobby's popups come
// from these replays: each ends with its screen open on the level it names.
// The game scene draws its random picks (background, music, wobble phases...)
// from the replay's seed, the fixed one when the file names none: the same
// seed leaves the stream at the same point, another seed elsewhere.
TEST_F(ReplayTest, TheGameSceneDrawsFromTheReplaysSeed) {
  const auto nextDraw = [this](const json& doc) {
    auto r = Run(doc);
    EXPECT_TRUE(r.ok()) << r.message();
    return world.random().Range(0, 1'000'000'000);
  };
  const json plain = json::parse(R"({"level": "levels/level_01", "actions": [{"wait": 3}]})");
  json seeded = plain, other = plain, fixed = plain;
  seeded["seed"] = 7;
  other["seed"] = 8;
  fixed["seed"] = engine::Random::kDefaultSeed;
  const int a = nextDraw(seeded);
  EXPECT_NE(nextDraw(other), a);
  EXPECT_EQ(nextDraw(seeded), a);
  EXPECT_EQ(nextDraw(plain), nextDraw(fixed));
}

struct ReadmeReplay {
  const char* file;
  const char* screen;
  const char* level;
};

class ReadmeReplayTest : public ReplayTest, public ::testing::WithParamInterface<ReadmeReplay> {};

TEST_P(ReadmeReplayTest, EndsOnItsScreen) {
  const ReadmeReplay& r = GetParam();
  auto script = app::LoadReplay(std::string(TIDYSHELF_SOURCE_DIR "/docs/replays/") + r.file);
  ASSERT_TRUE(script.ok()) << script.message();
  auto state = app::RunReplay(script.value(), world, input, content);
  ASSERT_TRUE(state.ok()) << state.message();
  const json& shown = state.value()["screensShown"];
  EXPECT_NE(std::find(shown.begin(), shown.end(), r.screen), shown.end()) << shown.dump();
  EXPECT_EQ(state.value()["level"], r.level);
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeReplayTest,
                         ::testing::Values(ReadmeReplay{"toy_shop.json", "ShopToy", "levels/level_01"},
                                           ReadmeReplay{"fridge_shop.json", "ShopFridge", "levels/level_01"},
                                           ReadmeReplay{"fridge_offer.json", "ClaimFridge",
                                                        "levels/level_01"},
                                           ReadmeReplay{"settings_popup.json", "Settings", "levels/level_01"},
                                           // Through the fridge offer and the grocery shop, the next level.
                                           ReadmeReplay{"rate_prompt.json", "Rate", "levels/level_06"}),
                         [](const ::testing::TestParamInfo<ReadmeReplay>& info) {
                           std::string name;
                           for (const char* c = info.param.file; *c && *c != '.'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

struct Refusal {
  const char* name;
  const char* doc;
  const char* says;  // a fragment of the one error line
};

class ReplayRefusalTest : public ReplayTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ReplayRefusalTest, IsOneLineNamingTheEntryAndReason) {
  engine::LogCapture log;
  auto r = Run(json::parse(GetParam().doc));
  ASSERT_FALSE(r.ok());
  const std::string line = r.message();
  EXPECT_NE(line.find(GetParam().says), std::string::npos) << line;
  EXPECT_EQ(line.rfind("r.json: ", 0), 0u) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRefusalTest,
    ::testing::Values(
        Refusal{"NotAnObject", R"([1, 2])", "a replay is a JSON object"},
        Refusal{"NoLevel", R"({"actions": []})", "level: must name a level template"},
        Refusal{"UnknownTopKey", R"({"level": "levels/level_01", "actions": [], "speed": 2})",
                "speed: unknown key"},
        Refusal{"BadDt", R"({"level": "levels/level_01", "dt": 0, "actions": []})",
                "dt: must be a frame length"},
        Refusal{"NegativeSeed", R"({"level": "levels/level_01", "seed": -1, "actions": []})",
                "seed: must be a whole number from 0 to 4294967295, got -1"},
        Refusal{"FractionalSeed", R"({"level": "levels/level_01", "seed": 1.5, "actions": []})",
                "seed: must be a whole number"},
        Refusal{"SeedTooLarge", R"({"level": "levels/level_01", "seed": 4294967296, "actions": []})",
                "seed: must be a whole number"},
        Refusal{"SeedAsText", R"({"level": "levels/level_01", "seed": "7", "actions": []})",
                "seed: must be a whole number"},
        Refusal{"ActionsNotAList", R"({"level": "levels/level_01", "actions": {}})",
                "actions: must be a list"},
        Refusal{"UnknownLevel", R"({"level": "levels/level_99", "actions": []})",
                "level: unknown level \"levels/level_99\""},
        Refusal{"UnknownAction", R"({"level": "levels/level_01", "actions": [{"start": true}, {"jump": 3}]})",
                "actions[1]: unknown action (keys: jump)"},
        Refusal{"TwoActionsInOne",
                R"({"level": "levels/level_01", "actions": [{"wait": 1, "validate": true}]})",
                "one action per entry"},
        Refusal{"NegativeWait", R"({"level": "levels/level_01", "actions": [{"wait": -4}]})",
                "actions[0] (wait): \"wait\" must be a whole number of frames"},
        Refusal{"UnexpectedOption",
                R"({"level": "levels/level_01", "actions": [{"touch": [10, 10], "frames": 2}]})",
                "actions[0] (touch): unexpected key \"frames\""},
        Refusal{"BadPoint", R"({"level": "levels/level_01", "actions": [{"touch": [10]}]})",
                "actions[0] (touch): a screen point must be [x, y]"},
        Refusal{"BasketAndTray",
                R"({"level": "levels/level_01", "actions": [{"touch": {"basket": 1, "tray": 1}}]})",
                "exactly one of \"basket\" and \"tray\""},
        Refusal{"BasketOutsideLevel",
                R"({"level": "levels/bonus_01", "actions": [{"wait": 1}, {"touch": {"basket": 9}}]})",
                "actions[1] (touch): basket 9 is not in the level (it has 2 baskets)"},
        Refusal{"BasketZero", R"({"level": "levels/level_01", "actions": [{"touch": {"basket": 0}}]})",
                "basket 0 is not in the level"},
        Refusal{"TrayOutsideLevel", R"({"level": "levels/level_01", "actions": [{"touch": {"tray": 3}}]})",
                "actions[0] (touch): tray 3 is not in the level (it has 2 trays)"},
        Refusal{
            "CellOutsideGrid",
            R"({"level": "levels/level_01", "actions": [{"drag": {"basket": 1, "cells": [[0, 0], [3, 0]]}}]})",
            "actions[0] (drag): cell [3, 0] is outside basket 1 (3x2 cells)"},
        Refusal{"CellNegative",
                R"({"level": "levels/level_01", "actions": [{"touch": {"basket": 1, "cell": [0, -1]}}]})",
                "cell [0, -1] is outside basket 1"},
        Refusal{"PointOffScreen", R"({"level": "levels/level_01", "actions": [{"touch": [540, 10]}]})",
                "actions[0] (touch): screen point [540, 10] is outside the 540x960 screen"},
        Refusal{"EmptyDrag", R"({"level": "levels/level_01", "actions": [{"drag": []}]})",
                "actions[0] (drag): \"drag\" takes"},
        Refusal{
            "ZeroFramesPerCell",
            R"({"level": "levels/level_01", "actions": [{"drag": {"basket": 1, "cells": [[0, 0]]}, "framesPerCell": 0}]})",
            "\"framesPerCell\" must be at least 1"},
        Refusal{"StartTakesTrue", R"({"level": "levels/level_01", "actions": [{"start": 1}]})",
                "actions[0] (start): \"start\" takes true"},
        Refusal{"UnknownWidget",
                R"({"level": "levels/level_01", "actions": [{"touch": {"widget": "ShopToy/Buyy"}}]})",
                "actions[0] (touch): widget \"ShopToy/Buyy\" is not in the game scene"},
        Refusal{"HiddenWidget",
                R"({"level": "levels/level_01", "actions": [{"touch": {"widget": "ShopToy/Buy"}}]})",
                "actions[0] (touch): widget \"ShopToy/Buy\" is not shown"},
        Refusal{
            "WidgetAndBasket",
            R"({"level": "levels/level_01", "actions": [{"touch": {"widget": "Lobby/Shop", "basket": 1}}]})",
            "actions[0] (touch): a widget target has no other key"},
        // Numbers beyond an int are refused as written, never wrapped to basket 1.
        Refusal{"BasketBeyondAnInt",
                R"({"level": "levels/level_01", "actions": [{"touch": {"basket": 4294967297}}]})",
                "actions[0] (touch): \"basket\" must be a whole number from 1, got 4294967297"},
        Refusal{"TrayBeyondAnInt",
                R"({"level": "levels/level_01", "actions": [{"touch": {"tray": 4294967299}}]})",
                "actions[0] (touch): \"tray\" must be a whole number from 1, got 4294967299"},
        Refusal{
            "CellBeyondAnInt",
            R"({"level": "levels/level_01", "actions": [{"touch": {"basket": 1, "cell": [4294967296, 0]}}]})",
            "actions[0] (touch): a cell must be [x, z] with whole numbers, got [4294967296,0]"},
        Refusal{"PointBeyondTheScreensOfAnyMachine",
                R"({"level": "levels/level_01", "actions": [{"touch": [1e300, 10]}]})",
                "actions[0] (touch): a screen point must be [x, y] in pixels, got [1e+300,10]"},
        // Small files that would ask for hours of frames are refused before playing.
        Refusal{
            "ManyLongWaits",
            R"({"level": "levels/level_01", "actions": [{"wait": 30000}, {"wait": 30000}, {"wait": 30000}]})",
            "actions[1] (wait): the replay would run more than 36000 frames"},
        Refusal{"LongHold",
                R"({"level": "levels/level_01", "actions": [{"touch": [1, 1], "hold": 2147483647}]})",
                "\"hold\" must be a whole number of frames from 0 to 36000"},
        Refusal{
            "DragOfManySlowSteps",
            R"({"level": "levels/level_01", "actions": [{"drag": [[1, 1], [2, 2], [3, 3]], "framesPerCell": 36000}]})",
            "actions[0] (drag): the replay would run more than 36000 frames"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayTest, AnOverlongWidgetPathIsRefusedWithoutEchoingIt) {
  json doc = json::parse(R"({"level": "levels/level_01", "actions": [{"touch": {"widget": ""}}]})");
  doc["actions"][0]["touch"]["widget"] = std::string(300, 'a');
  auto r = Run(doc);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.message().find("\"widget\" must be the path of an interface widget"), std::string::npos);
  EXPECT_LT(r.message().size(), 200u);
}

TEST(ReplayFileTest, UnreadableAndMalformedFilesAreRefused) {
  auto missing = app::LoadReplay("/nonexistent/replay.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("/nonexistent/replay.json: cannot be read"), std::string::npos);

  engine::testing::TempFolder folder;
  folder.Write("cut.json", R"({"level": "levels/level_01", "actions": [)");
  auto cut = app::LoadReplay(folder.path() / "cut.json");
  ASSERT_FALSE(cut.ok());
  EXPECT_NE(cut.message().find("cut.json: not valid JSON"), std::string::npos) << cut.message();
  EXPECT_EQ(cut.message().find('\n'), std::string::npos);
}

// Files no recording made: each refused in one line before it is played.
TEST(ReplayFileTest, FilesThatAreNoReplaysAreRefusedInOneLine) {
  engine::testing::TempFolder folder;
  const auto& dir = folder.path();
  folder.Write("overflow.json", R"({"level": "levels/level_01", "dt": 1e400, "actions": []})");
  folder.Write("deep.json",
               R"({"level": "l", "actions": )" + std::string(1000, '[') + std::string(1000, ']') + "}");
  folder.Write("newline.json", R"({"level": "l", "actions": [{"wait": 1, "a\nb": 2}]})");
  std::string points;
  for (int i = 0; i < 10'001; ++i) points += (i ? ",[1,1]" : "[1,1]");
  folder.Write("points.json", R"({"level": "l", "actions": [{"drag": [)" + points + "]}]}");
  folder.MakePipe("pipe.json");
  std::filesystem::create_directory(dir / "folder.json");
  folder.MakeSparse("huge.json", 1ull << 30);
  const std::pair<const char*, const char*> cases[] = {
      {"overflow.json", "overflow.json: not valid JSON: [json.exception.out_of_range.406] number overflow"},
      {"deep.json", "deep.json: not valid JSON: nested deeper than 32 levels"},
      {"newline.json", "newline.json: actions[0] (wait): unexpected key \"a\\nb\""},
      {"points.json", "points.json: actions[0] (drag): a drag has at most 10000 points"},
      {"pipe.json", "pipe.json: cannot be read: is not a regular file"},
      {"folder.json", "folder.json: cannot be read: is a folder, not a file"},
      {"huge.json", "huge.json: cannot be read: too large (1073741824 bytes; at most 4194304)"},
  };
  for (const auto& [file, says] : cases) {
    SCOPED_TRACE(file);
    auto r = app::LoadReplay(dir / file);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find(says), std::string::npos) << r.message();
    EXPECT_EQ(r.message().find('\n'), std::string::npos);
  }
}

}  // namespace
