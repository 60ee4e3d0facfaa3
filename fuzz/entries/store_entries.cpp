// The save store and the preference store, fed any file.
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/storage/json_file.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/save_store.h"
#include "fuzz/entries/entries.h"
#include "fuzz/entries/scratch.h"

namespace fuzz {

// The input becomes the store's file for the key "key". The folder is static and shared by all
// runs in the process, so files from earlier runs are still there and each save below has to
// replace them.
int SaveStore(const std::uint8_t* data, std::size_t size) {
  static ScratchFolder folder("save_store");
  engine::log::SetConsoleEnabled(false);
  WriteFile(folder.path() / "key", std::string_view(reinterpret_cast<const char*>(data), size));
  engine::SaveStore store(folder.path());
  if (!store.Exists("key")) Broken("a written key does not exist");
  // Whatever a file holds, each kind reads as a value; written back, it reads
  // the same.
  const int number = store.LoadInt("key");
  const bool flag = store.LoadBool("key");
  const std::vector<int> list = store.LoadIntList("key");
  const engine::DateTime moment = store.LoadDateTime("key");
  // The values go back under keys of their own, which leaves the input's file as it was.
  store.SaveInt("int", number);
  if (store.LoadInt("int") != number) Broken("an integer did not read back");
  store.SaveBool("bool", flag);
  if (store.LoadBool("bool") != flag) Broken("a flag did not read back");
  store.SaveIntList("list", list);
  if (store.LoadIntList("list") != list) Broken("a list did not read back");
  store.SaveDateTime("date", moment);
  // Compared as round-trip text, so any difference that shows in that text counts, not only a
  // different moment.
  if (store.LoadDateTime("date").ToRoundTripString() != moment.ToRoundTripString())
    Broken("a date-time did not read back");
  return 0;
}

// Compares two readings of the same bytes: a direct parse that says which keys to expect, and the
// store's own view before and after it rewrites the file.
int Preferences(const std::uint8_t* data, std::size_t size) {
  static ScratchFolder folder("preferences");
  engine::log::SetConsoleEnabled(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  WriteFile(folder.path() / engine::PreferenceStore::kFileName, text);
  // The keys the file holds in a form the store keeps.
  std::vector<std::pair<std::string, nlohmann::json>> kept;
  // Input that does not parse, or is not an object, leaves the list empty, and the run then checks
  // only the key it writes itself. Values that are neither strings nor accepted by JsonInt are not
  // expected to survive.
  if (engine::JsonRead doc = engine::ParseJson(text, engine::kPreferenceJson);
      doc.ok() && doc.value.is_object())
    for (const auto& [key, value] : doc.value.items())
      if (value.is_string() || engine::JsonInt(value)) kept.emplace_back(key, value);
  {
    // The inner scope matters: the first store has to be destroyed, and so have written its file,
    // before the second one opens the folder.
    engine::PreferenceStore prefs(folder.path());
    for (const auto& [key, value] : kept)
      if (!prefs.HasKey(key)) Broken("a key of the file was dropped: " + key);
    prefs.SetInt("fuzz_written", 1);
  }  // written on destruction
  engine::PreferenceStore again(folder.path());
  if (!again.HasKey("fuzz_written")) Broken("a flushed key did not read back");
  for (const auto& [key, value] : kept) {
    // The input may use this name too; its value was replaced by 1 above, so it can't be compared
    // with the original.
    if (key == "fuzz_written") continue;
    // Integers are read with two different fallbacks so that a lost key can't pass for its value.
    // If a stored -1 were lost, the first read would still give -1, but the second would give 1
    // and fail.
    const bool same = value.is_string() ? again.GetString(key, "\x01") == value.get<std::string>()
                                        : again.GetInt(key, -1) == *engine::JsonInt(value) &&
                                              again.GetInt(key, 1) == *engine::JsonInt(value);
    if (!same) Broken("a key changed when the file was rewritten: " + key);
  }
  return 0;
}

}  // namespace fuzz
