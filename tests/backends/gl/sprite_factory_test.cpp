// The generated sprites: every known one is a drawn shape.
#include "backends/gl/sprite_factory.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace backends::gl::testing {
namespace {

TEST(SpriteFactoryTest, KnownSpritesAreDrawnShapesNotBlankOrFull) {
  for (const std::string name :
       {"button_round",  "button_wide", "panel",         "card",          "card_locked",
        "switch_on",     "switch_off",  "star_on",       "star_off",      "progress_back",
        "progress_fill", "icon_play",   "icon_settings", "icon_validate", "icon_close",
        "icon_remove",   "icon_video",  "icon_shop",     "icon_coin",     "hand_hint",
        "bonus_pointer", "bonus_bar",   "switch_knob",   "icon_furniture"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(IsKnownSprite(name));
    const Bitmap b = GenerateSprite(name, {96, 96});
    ASSERT_EQ(b.rgba.size(), 96u * 96u * 4u);
    int covered = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) covered += b.At(x, y).w > 0.5f;
    const float share = static_cast<float>(covered) / (96.f * 96.f);
    EXPECT_GT(share, 0.05f);
    EXPECT_LT(share, 0.97f);        // rounded or cut out: never a plain square
    EXPECT_LT(b.At(0, 0).w, 0.5f);  // corners stay clear
  }
  EXPECT_FALSE(IsKnownSprite("no_such_sprite"));
  const glm::vec4 gold = GenerateSprite("star_on", {128, 122}).At(64, 57);
  EXPECT_GT(gold.x, gold.z + 0.4f);  // a golden star, not a white one
}

// A sprite of the content without an image file or a model to picture is
// drawn by name; a name the factory does not know would show as a plain panel.
TEST(SpriteFactoryTest, EveryContentSpriteWithoutAFileIsDrawnOnPurpose) {
  std::ifstream in(std::string(TIDYSHELF_SOURCE_DIR) + "/content/assets/sprites.json");
  ASSERT_TRUE(in);
  const nlohmann::json sprites = nlohmann::json::parse(in).at("sprites");
  ASSERT_FALSE(sprites.empty());
  for (const auto& [name, sprite] : sprites.items()) {
    if (!sprite.contains("file") && !sprite.contains("model")) {
      EXPECT_TRUE(IsKnownSprite(name)) << name;
    }
  }
}

}  // namespace
}  // namespace backends::gl::testing
