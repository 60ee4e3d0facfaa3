/*
 * Maps each key to one file in a folder and converts typed values to and from the JSON text inside
 * it. A load goes through Read, which resolves the path, reads a bounded file and parses it; the
 * loader then checks the kind and falls back to its zero value. A save dumps the value to text and
 * passes it to WriteText for an atomic write. PathOf is the one gate from key to path, so a new
 * method that touches a file has to go through it too.
 */
#include "engine/storage/save_store.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/storage/json_file.h"

namespace engine {
namespace {

using nlohmann::json;

// Keys are fixed names in the game; anything that could name another path
// is a programming error, refused before touching the disk.
bool IsPlainName(std::string_view key) {
  // The explicit length 3 keeps the NUL in the set; a view built from the literal alone would end
  // before it. Two dots are refused anywhere, so "a..b" is not a valid key either.
  return !key.empty() && key != "." && key.find("..") == std::string_view::npos &&
         key.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

SaveStore::SaveStore(std::filesystem::path folder) : folder_(std::move(folder)) {
  RemoveInterruptedWrites(folder_);
}

std::optional<std::filesystem::path> SaveStore::PathOf(std::string_view key) const {
  if (!IsPlainName(key)) {
    log::Error("Save store refused key \"{}\": a key must be a plain file name", key);
    return std::nullopt;
  }
  return folder_ / key;
}

bool SaveStore::Exists(std::string_view key) const {
  const auto path = PathOf(key);
  std::error_code ec;
  // The error_code overload makes a file system error read as false instead of throwing.
  return path && std::filesystem::exists(*path, ec);
}

std::optional<json> SaveStore::Read(std::string_view key) const {
  const auto path = PathOf(key);
  if (!path) return std::nullopt;
  FileText file = ReadFileText(*path, kSaveJson.maxBytes);
  if (!file.ok()) {
    log::Error("Save store cannot read \"{}\": {}", key, file.error);
    return std::nullopt;
  }
  JsonRead value = ParseJson(file.text, kSaveJson);
  if (!value.ok()) {
    log::Error("Save store cannot parse \"{}\": {}", key, value.error);
    return std::nullopt;
  }
  return std::move(value.value);
}

void SaveStore::WriteText(std::string_view key, const std::string& text) {
  if (const auto path = PathOf(key)) WriteFileAtomically(*path, text, fault_);
}

int SaveStore::LoadInt(std::string_view key) const {
  const auto value = Read(key);
  // A stored 2.5, or a number outside the range of int, fails JsonInt and reads as 0, just like a
  // missing file.
  return value ? JsonInt(*value).value_or(0) : 0;
}

bool SaveStore::LoadBool(std::string_view key) const {
  const auto value = Read(key);
  return value && value->is_boolean() && value->get<bool>();
}

std::vector<int> SaveStore::LoadIntList(std::string_view key) const {
  const auto value = Read(key);
  if (!value || !value->is_array()) return {};
  std::vector<int> list;
  list.reserve(value->size());
  for (const json& element : *value) {
    const auto number = JsonInt(element);
    // A list with a foreign element is not a list of integers at all.
    if (!number) return {};
    list.push_back(*number);
  }
  return list;
}

DateTime SaveStore::LoadDateTime(std::string_view key) const {
  const auto value = Read(key);
  if (!value || !value->is_string()) return DateTime::Min();
  return DateTime::TryParseRoundTrip(value->get_ref<const std::string&>()).value_or(DateTime::Min());
}

void SaveStore::SaveInt(std::string_view key, int value) {
  WriteText(key, json(value).dump());
}

void SaveStore::SaveBool(std::string_view key, bool value) {
  WriteText(key, json(value).dump());
}

void SaveStore::SaveIntList(std::string_view key, const std::vector<int>& values) {
  WriteText(key, json(values).dump());
}

void SaveStore::SaveDateTime(std::string_view key, const DateTime& value) {
  WriteText(key, json(value.ToRoundTripString()).dump());
}

bool SaveStore::Delete(std::string_view key) {
  const auto path = PathOf(key);
  if (!path) return false;
  std::error_code ec;
  // std::filesystem::remove would also delete an empty folder, so folders are turned away first.
  if (std::filesystem::is_directory(*path, ec)) {
    log::Error("Save store cannot delete \"{}\": not a file", key);
    return false;
  }
  // Removing a file that does not exist sets no error, so deleting an absent key returns true.
  std::filesystem::remove(*path, ec);
  if (ec) {
    log::Error("Save store cannot delete \"{}\": {}", key, ec.message());
    return false;
  }
  return true;
}

}  // namespace engine
