/*
 * Loads integers and strings from a JSON file into a sorted map, answers reads from that map and
 * writes the whole map back. The constructor fills values_ once; after that the getters work from
 * memory alone. Setters and deletes of existing keys raise dirty_, and Flush, which the destructor
 * also calls, writes only while that flag is up.
 */
#include "engine/storage/preference_store.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/storage/json_file.h"

namespace engine {

using nlohmann::json;

PreferenceStore::PreferenceStore(std::filesystem::path folder) : path_(std::move(folder) / kFileName) {
  RemoveInterruptedWrites(path_.parent_path());
  JsonRead read = ReadJsonFile(path_, kPreferenceJson);
  if (read.missing) return;
  // dirty_ is still false after a failed read, so the unreadable file stays on disk until a setter
  // runs and a flush replaces it.
  if (!read.ok()) {
    log::Error("Preference store cannot read \"{}\": {}", path_.string(), read.error);
    return;
  }
  const json& root = read.value;
  if (!root.is_object()) {
    log::Error("Preference store ignored \"{}\": not a JSON object", path_.string());
    return;
  }
  for (const auto& [key, value] : root.items()) {
    // JsonInt is called with the full int range here, so 7 is kept while 3000000000 is skipped.
    if (value.is_string()) {
      values_.emplace(key, value.get<std::string>());
    } else if (const auto number = JsonInt(value)) {
      values_.emplace(key, *number);
    }
    // Anything else (floats, lists, ...) was not written by this store.
  }
}

PreferenceStore::~PreferenceStore() {
  Flush();
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
  dirty_ = true;
}

void PreferenceStore::SetString(std::string_view key, std::string value) {
  values_.insert_or_assign(std::string(key), std::move(value));
  dirty_ = true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  // Deleting an absent key leaves dirty_ alone and so causes no write.
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PreferenceStore::Flush() {
  if (!dirty_) return;
  json root = json::object();
  for (const auto& entry : values_) {
    // The variant's own type picks the JSON kind, so the constructor reads each entry back as the
    // kind it was set with.
    std::visit([&](const auto& v) { root[entry.first] = v; }, entry.second);
  }
  // Replacing bad UTF-8 keeps a stray byte in a string from losing the file.
  const std::string text = root.dump(-1, ' ', false, json::error_handler_t::replace);
  if (WriteFileAtomically(path_, text, fault_)) dirty_ = false;
}

}  // namespace engine
