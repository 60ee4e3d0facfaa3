// The names of the analytics events the game sends.
#pragma once

#include <string_view>

namespace game {

struct AnalyticsEvent {
  static constexpr std::string_view LEVEL_START = "level_start";
  static constexpr std::string_view LEVEL_COMPLETE = "level_complete";
  static constexpr std::string_view LEVEL_FAIL = "level_fail";
  static constexpr std::string_view EARN_VIRTUAL_CURRENCY = "earn_virtual_currency";
  static constexpr std::string_view SPEND_VIRTUAL_CURRENCY = "spend_virtual_currency";
  static constexpr std::string_view TIMES_PER_FIRST_SECTION = "times_per_first_section";
  static constexpr std::string_view UNLOCK_TABLE = "unlock_table";
  static constexpr std::string_view ATT_SHOWED = "ATT_SHOWED";
  static constexpr std::string_view ATT_SUCCESS = "ATT_SUCCESS";
};

// Where earned coins came from; the earn event takes the source as text.
enum class VirtualCurrencySource {
  pick_up_in_game = 0,
  watch_ad_shop = 1,
  win_game_normal = 2,
  win_game_watch_ad = 3,
  open_box_end_game = 4,
  update_strength = 5,
  update_health = 6,
  buy_item_shop_ = 7,
};

}  // namespace game
