#include "game/core/stored_counter.h"

#include <algorithm>
#include <climits>

#include "engine/log/log.h"
#include "engine/storage/save_store.h"

namespace game {

int AddCount(int a, int b) {
  // Widened before adding, so INT_MAX + 1 is 2147483648 here and is clamped back to INT_MAX, while
  // 5 + -8 becomes 0.
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
}

int LoadCount(const engine::SaveStore* store, std::string_view key, int fallback) {
  // The fallback is returned as given, without the check for negatives.
  if (!store || !store->Exists(key)) return fallback;
  const int value = store->LoadInt(key);
  if (value >= 0) return value;
  engine::log::Error("Save store value \"{}\" is {}, below 0; read as 0", key, value);
  return 0;
}

}  // namespace game
