// Save-store keys shared by several parts of the game, and the economy's
// constants. Keys owned by a single class live with that class.
#pragma once

#include <string_view>

namespace game {

class Utils {
 public:
  static constexpr std::string_view KEY_MONEY = "money";
  static constexpr std::string_view KEY_SOUND = "sound";
  static constexpr std::string_view KEY_MUSIC = "music";
  static constexpr std::string_view KEY_HAPTIC = "haptic";
  static constexpr std::string_view KEY_SHOP_TOY = "shop_toy";
  static constexpr std::string_view KEY_SHOP_TOY_CHOOSE = "shop_toy_choosing";
  static constexpr std::string_view KEY_SHOP_TOY_WATCH_ADS = "shop_toy_ads";
  static constexpr std::string_view KEY_SHOP_FRIDGE = "shop_fridge";
  static constexpr std::string_view KEY_SHOP_FRIDGE_CHOOSE = "shop_fridge_choosing";
  static constexpr std::string_view KEY_SHOP_FRIDGE_WATCH_ADS = "shop_fridge_ads";
  static constexpr std::string_view KEY_RATE_NEVER = "rate_state";
  static constexpr std::string_view KEY_WELCOME = "welcome";

  // Price in coins of one model in the toy shop and in the fridge shop.
  static constexpr int MONEY_TO_BUY_SHOP = 300;
  // Rewarded videos per model unlocked in those shops.
  static constexpr int NUMBER_ADS_TO_WATCH = 1;
  // Models in each of those shops (ids 0 to 8).
  static constexpr int MAX_ITEM_TOY = 9;
  // Completion fractions that earn one, two and three stars.
  static constexpr float RATIO_GET_1_STAR = 0.25f;
  static constexpr float RATIO_GET_2_STAR = 0.5f;
  static constexpr float RATIO_GET_3_STAR = 1.0f;
  // Coins paid by the plain collect button of the level-complete screen.
  static constexpr int MONEY_COMPLETE = 100;
};

// The last answer to the rating prompt, stored under Utils::KEY_RATE_NEVER.
enum class RateState { Never = 0, Later = 1, Rated = 2 };

}  // namespace game
