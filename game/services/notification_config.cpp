/*
 * Turns a JSON document into a NotificationConfig and makes the content loader able to fetch one
 * by name. Parse walks dataList, and ReadEntry hands each value to the Read overload picked by the
 * type of the target member. A mismatch ends in Fail, which throws at once, so a partly read list
 * never gets out. Those errors carry only field and detail; the source installed by RegisterKind
 * catches them and adds the file's display name.
 */
#include "game/services/notification_config.h"

#include <cctype>
#include <limits>
#include <memory>

#include "engine/content/content_error.h"
#include "engine/content/content_loader.h"
#include "engine/storage/json_file.h"

namespace game {

namespace {

using engine::ContentError;
using nlohmann::json;

constexpr std::string_view kSection = "notifications/";

[[noreturn]] void Fail(const std::string& field, const std::string& detail) {
  throw ContentError({}, {}, field, detail);
}

std::string Got(const json& j) {
  std::string s = j.dump();
  // Keeps the quoted value to 40 bytes at most: a 50-byte dump becomes its first 37 bytes and
  // three dots.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

void Read(const json& j, const std::string& field, std::string& out) {
  if (!j.is_string()) Fail(field, "expected a text, got " + Got(j));
  out = j.get<std::string>();
}

void Read(const json& j, const std::string& field, bool& out) {
  if (!j.is_boolean()) Fail(field, "expected true or false, got " + Got(j));
  out = j.get<bool>();
}

void Read(const json& j, const std::string& field, int& out) {
  // Through JsonInt: a 64-bit read would turn 18446744073709551615 into -1.
  const auto n = engine::JsonInt(j);
  if (!n) Fail(field, "expected a 32-bit integer, got " + Got(j));
  out = *n;
}

void Read(const json& j, const std::string& field, std::vector<std::int64_t>& out) {
  if (!j.is_array()) Fail(field, "expected a list of integers, got " + Got(j));
  out.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    // is_number_integer is also true for unsigned values, so the second test is needed:
    // 9223372036854775808 does not fit in 64 signed bits and would be stored as a negative number.
    // A value written as 1.0 is a float and fails the first test.
    if (!j[i].is_number_integer() ||
        (j[i].is_number_unsigned() && j[i].get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max()))
      Fail(field + "[" + std::to_string(i) + "]", "expected an integer, got " + Got(j[i]));
    out.push_back(j[i].get<std::int64_t>());
  }
}

void Read(const json& j, const std::string& field, NotiType& out) {
  const std::vector<std::string> names = engine::EnumNames<NotiType>::Get();
  if (j.is_string()) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == j.get<std::string>()) {
        // The position in the name list is the enum value, so EnumNames must follow NotiType's
        // order without gaps: "DAILY_9_PM" is at index 2 and gives 2.
        out = static_cast<NotiType>(i);
        return;
      }
  }
  // Reached by unknown names and by values that are not texts: the number 2 is refused although it
  // is the value of DAILY_9_PM.
  std::string expected;
  for (const std::string& n : names) expected += (expected.empty() ? "" : ", ") + n;
  Fail(field, "expected one of " + expected + ", got " + Got(j));
}

NotiData ReadEntry(const json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "expected an object, got " + Got(j));
  NotiData d;
  // Kept apart from d.notiType because NONE is both the default and a name the file may use, so
  // the value alone cannot show that the key was absent.
  bool typed = false;
  for (const auto& [key, value] : j.items()) {
    // With where "dataList[1]" and key "title" the path is "dataList[1].title".
    const std::string field = where + "." + key;
    if (key == "channelID")
      Read(value, field, d.channelID);
    else if (key == "channelName")
      Read(value, field, d.channelName);
    else if (key == "channelDes")
      Read(value, field, d.channelDes);
    else if (key == "canShowBadge")
      Read(value, field, d.canShowBadge);
    else if (key == "canBypassDnd")
      Read(value, field, d.canBypassDnd);
    else if (key == "enableLights")
      Read(value, field, d.enableLights);
    else if (key == "enableVibration")
      Read(value, field, d.enableVibration);
    else if (key == "virationPattern")
      Read(value, field, d.virationPattern);
    else if (key == "explicitID")
      Read(value, field, d.explicitID);
    else if (key == "title")
      Read(value, field, d.title);
    else if (key == "content")
      Read(value, field, d.content);
    else if (key == "group")
      Read(value, field, d.group);
    else if (key == "smallIconName")
      Read(value, field, d.smallIconName);
    else if (key == "largeIconName")
      Read(value, field, d.largeIconName);
    else if (key == "notiType") {
      Read(value, field, d.notiType);
      typed = true;
    } else {
      Fail(field, "unknown field");
    }
  }
  if (!typed) Fail(where + ".notiType", "missing");
  return d;
}

// Letters, digits, '_' and '-' only: the name cannot reach outside the folder.
bool PlainName(std::string_view name) {
  if (name.empty()) return false;
  // The cast matters because isalnum is undefined for negative values, which a plain char may hold
  // for non-ASCII bytes. Dots and slashes fail the test, so "../x" is refused.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

}  // namespace

// The result points into dataList, so it holds only while the config lives and its list is not
// changed.
const NotiData* NotificationConfig::FindByType(NotiType type) const {
  for (const NotiData& d : dataList)
    if (d.notiType == type) return &d;
  return nullptr;
}

NotificationConfig NotificationConfig::Parse(const json& doc, const std::string& name) {
  if (!doc.is_object()) Fail({}, "expected an object { \"dataList\": [ ... ] }");
  // Stays empty when the object has no dataList key; that gives a config without entries, not an
  // error.
  std::vector<NotiData> list;
  for (const auto& [key, value] : doc.items()) {
    if (key != "dataList") Fail(key, "unknown field");
    if (!value.is_array()) Fail(key, "expected a list of entries, got " + Got(value));
    for (size_t i = 0; i < value.size(); ++i)
      list.push_back(ReadEntry(value[i], "dataList[" + std::to_string(i) + "]"));
  }
  return NotificationConfig(name, std::move(list));
}

void NotificationConfig::RegisterKind(engine::ContentLoader& content) {
  // The callback keeps a reference to the loader and runs later, so the loader must outlive
  // lookups made through it.
  content.assets().SetLazySource<NotificationConfig>(
      "notifications", [&content](const std::string& name) -> std::shared_ptr<const NotificationConfig> {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. It must come first, since substr throws on a name shorter than the section.
        // "notifications/reminders" leaves "reminders".
        if (name.rfind(kSection, 0) != 0 || !PlainName(std::string_view(name).substr(kSection.size())))
          return nullptr;
        const std::string display = content.DisplayOf(name);
        const engine::JsonRead read = engine::ReadJsonFile(content.PathOf(name), engine::kContentJson);
        // An absent file gives null, like a name that does not fit, while a file that exists but
        // cannot be parsed throws.
        if (read.missing) return nullptr;
        if (!read.ok()) throw ContentError(display, {}, {}, "not valid JSON: " + read.error);
        try {
          return std::make_shared<const NotificationConfig>(Parse(read.value, name));
        } catch (const ContentError& e) {
          throw ContentError(display, {}, e.field(), e.detail());
        }
      });
}

}  // namespace game
