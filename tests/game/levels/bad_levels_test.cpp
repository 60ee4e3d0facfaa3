// Level content that asks for what the puzzle cannot hold: every value is
// refused in one line naming the file, the object and the field, before
// anything is built.
#include <gtest/gtest.h>

#include "engine/content/content_loader.h"
#include "engine/log/log.h"
#include "game/game_setup.h"

namespace game {
namespace {

// One refused value. The name becomes the end of the test's name, so it must be unique in the list
// and made of letters, digits or underscores.
struct BadLevel {
  const char* name;
  // Raw JSON, spliced into the template text as it stands, so it must be a complete object.
  const char* component;  // one component of the level's one object
  const char* says;       // after "level.json: Level: "
};

class BadLevelTest : public ::testing::TestWithParam<BadLevel> {};

// Stops at the parse: the result is an error, and no world or object is made in this test.
TEST_P(BadLevelTest, IsRefusedNamingTheField) {
  // The template text names components by type, so the types are registered before it is parsed.
  RegisterGameTypes();
  engine::ContentLoader content;
  engine::LogCapture quiet;
  // For NoColumns this gives {"template": {"name": "Level", "components": [{"type": "Basket",
  // "width": 0}]}}.
  const std::string text =
      std::string(R"({"template": {"name": "Level", "components": [)") + GetParam().component + "]}}";
  auto r = content.ParseTemplateText(text, "level.json");
  ASSERT_FALSE(r);
  // The whole message is compared, including the range it quotes, so a changed limit in the game
  // means changed rows here.
  EXPECT_EQ(r.message(), std::string("level.json: Level: ") + GetParam().says);
}

// The rows sit on both sides of the ranges. 17 is one past the limit, while 4294967297 is 2^32 +
// 1, which would become a valid 1 if it were cut to 32 bits before the check. The error for a list
// entry also carries its index, as in soundNews[0].
INSTANTIATE_TEST_SUITE_P(
    Puzzle, BadLevelTest,
    ::testing::Values(
        BadLevel{"NoColumns", R"({"type": "Basket", "width": 0})",
                 "Basket.width: expected an integer from 1 to 16, got 0"},
        BadLevel{"NegativeDepth", R"({"type": "Basket", "depth": -3})",
                 "Basket.depth: expected an integer from 1 to 16, got -3"},
        BadLevel{"HugeWidth", R"({"type": "Basket", "width": 4294967297})",
                 "Basket.width: expected an integer from 1 to 16, got 4294967297"},
        BadLevel{"WideBasket", R"({"type": "Basket", "width": 17})",
                 "Basket.width: expected an integer from 1 to 16, got 17"},
        BadLevel{"NegativeHeight", R"({"type": "Basket", "height": -1})",
                 "Basket.height: expected an integer from 1 to 16, got -1"},
        BadLevel{"NoHeight", R"({"type": "Basket", "height": 0})",
                 "Basket.height: expected an integer from 1 to 16, got 0"},
        BadLevel{"FlatItem", R"({"type": "PlaceableObject", "size": [1, 0, 1]})",
                 "PlaceableObject.size: expected a list of 3 integers from 1 to 16, got [1,0,1]"},
        BadLevel{"TallItem", R"({"type": "PlaceableObject", "size": [1, 2147483647, 1]})",
                 "PlaceableObject.size: expected a list of 3 integers from 1 to 16, got [1,2147483647,1]"},
        BadLevel{"NoBonus", R"({"type": "LevelBonusCollider", "bonus": 0})",
                 "LevelBonusCollider.bonus: expected an integer from 1 to 100, got 0"},
        BadLevel{"EndlessSoundPool", R"({"type": "AudioController", "soundNews": [{"num": 1000000000}]})",
                 "AudioController.soundNews[0].num: expected an integer from 0 to 32, got 1000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
