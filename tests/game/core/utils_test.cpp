/*
 * Saves a different number under each shared key and reads them all back, so two keys that land in
 * one file show up as an overwritten value and a missing file.
 */
#include "game/core/utils.h"

#include <set>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/storage/save_store.h"
#include "tests/engine/storage/temp_folder.h"

namespace game {
namespace {

// Each shared key must name its own file in the save store.
TEST(UtilsTest, SharedKeysAreDistinctSaveStoreKeys) {
  const std::string_view keys[] = {
      Utils::KEY_MONEY,
      Utils::KEY_SOUND,
      Utils::KEY_MUSIC,
      Utils::KEY_HAPTIC,
      Utils::KEY_SHOP_TOY,
      Utils::KEY_SHOP_TOY_CHOOSE,
      Utils::KEY_SHOP_TOY_WATCH_ADS,
      Utils::KEY_SHOP_FRIDGE,
      Utils::KEY_SHOP_FRIDGE_CHOOSE,
      Utils::KEY_SHOP_FRIDGE_WATCH_ADS,
      Utils::KEY_RATE_NEVER,
      Utils::KEY_WELCOME,
  };
  engine::testing::TempFolder folder;
  engine::SaveStore store(folder.path());
  engine::LogCapture capture;
  int n = 0;
  // All saves finish before the first load: if keys 3 and 7 shared a file, key 3 would read back
  // 7.
  for (const auto key : keys) store.SaveInt(key, n++);
  n = 0;
  for (const auto key : keys) EXPECT_EQ(store.LoadInt(key), n++) << key;
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(folder.Entries().size(), std::size(keys));
}

}  // namespace
}  // namespace game
