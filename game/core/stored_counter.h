// Counters that the save store keeps (coins, remove tokens, level indices):
// they stay between 0 and the largest int, whatever is added or read back.
#pragma once

#include <string_view>

namespace engine {
class SaveStore;
}  // namespace engine

namespace game {

// a + b, held within [0, INT_MAX] instead of overflowing or going negative.
int AddCount(int a, int b);

// The counter under `key`, or `fallback` when the store has none (or there
// is no store). A negative stored value reads as 0, with an error logged.
int LoadCount(const engine::SaveStore* store, std::string_view key, int fallback);

}  // namespace game
