/*
 * Turns a JSON settings text and environment overrides into a DeploymentSettings, or into an error
 * that names the key. The table kRules drives the parse: it gives the known keys, the field each
 * one fills and the check its value must pass. Load reads the file and hands its text to Parse,
 * which first refuses unknown keys and then walks the table, taking each value from the
 * environment if it is set there and from the file otherwise. The first problem ends the parse, so
 * a caller gets a full set of settings or one error.
 */
#include "game/platform/deployment_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/storage/json_file.h"

namespace game {
namespace {

bool IsHex(char c) {
  // The cast matters: where char is signed, a byte above 0x7f is negative, and isxdigit is
  // undefined for negative values other than EOF.
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
bool IsKeyChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}
bool IsIdChar(char c) {
  return IsKeyChar(c) || c == '.';
}
bool IsUnitChar(char c) {
  return IsKeyChar(c) || c == '/' || c == '~' || c == ':' || c == '.';
}

// What a key's value must look like; the message says so without the value.
struct Rule {
  const char* key;
  // A pointer to member, so that Parse's one loop can write whichever field the row names.
  std::string DeploymentSettings::*field;
  bool (*check)(const std::string&);
  const char* expected;
};

// True for an empty text, so a check that must refuse one tests the length itself; AppOpenUnit
// does not, and so accepts it.
bool AllOf(const std::string& v, bool (*pred)(char)) {
  return std::all_of(v.begin(), v.end(), pred);
}

bool ServiceKey(const std::string& v) {
  return v.size() == 86 && AllOf(v, IsKeyChar);
}
bool UnitId(const std::string& v) {
  return v.size() == 16 && AllOf(v, IsHex);
}
bool AppOpenUnit(const std::string& v) {
  return v.size() <= 128 && AllOf(v, IsUnitChar);
}
bool DevKey(const std::string& v) {
  return !v.empty() && v.size() <= 128 && AllOf(v, IsKeyChar);
}
bool AppId(const std::string& v) {
  return !v.empty() && v.size() <= 128 && AllOf(v, IsIdChar);
}
bool StoreLink(const std::string& v) {
  constexpr std::string_view kScheme = "https://";
  // The scheme alone is 8 characters and fails; at least one more must follow it.
  if (v.size() <= kScheme.size() || v.size() > 2048 || v.compare(0, kScheme.size(), kScheme) != 0)
    return false;
  // No spaces, quotes or control characters: the link goes to the system as is.
  return std::all_of(v.begin(), v.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Only printable ASCII passes, so each byte of a non-ASCII UTF-8 character is refused too.
    return u > 0x20 && u < 0x7f && c != '"' && c != '\'' && c != '<' && c != '>' && c != '\\';
  });
}

// A row makes its key both known and required. Keep the array's count equal to the rows: a larger
// one would leave a zeroed Rule, whose null key Parse would compare against.
const std::array<Rule, 8> kRules{{
    {"adServiceKey", &DeploymentSettings::adServiceKey, ServiceKey,
     "expected 86 letters, digits, '-' or '_'"},
    {"interstitialAdUnitId", &DeploymentSettings::interstitialAdUnitId, UnitId,
     "expected 16 hexadecimal digits"},
    {"rewardedAdUnitId", &DeploymentSettings::rewardedAdUnitId, UnitId, "expected 16 hexadecimal digits"},
    {"bannerAdUnitId", &DeploymentSettings::bannerAdUnitId, UnitId, "expected 16 hexadecimal digits"},
    {"appOpenAdUnitId", &DeploymentSettings::appOpenAdUnitId, AppOpenUnit,
     "expected at most 128 letters, digits or '-_/~:.' (empty: no app-open ads)"},
    {"attributionDevKey", &DeploymentSettings::attributionDevKey, DevKey,
     "expected 1 to 128 letters, digits, '-' or '_'"},
    {"appId", &DeploymentSettings::appId, AppId, "expected 1 to 128 letters, digits, '.', '-' or '_'"},
    {"storePageLink", &DeploymentSettings::storePageLink, StoreLink,
     "expected an https:// link without spaces or quotes"},
}};

}  // namespace

std::optional<std::string> DeploymentSettings::ProcessEnvironment(std::string_view name) {
  // getenv needs a terminated string, which a string_view does not promise.
  const std::string n(name);
  if (const char* v = std::getenv(n.c_str())) return std::string(v);
  return std::nullopt;
}

std::string DeploymentSettings::EnvironmentName(std::string_view key) {
  std::string out = "TIDYSHELF_";
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    // Each capital after the first character starts a new word, so "appId" gives TIDYSHELF_APP_ID;
    // a run such as "URL" would be split letter by letter.
    if (std::isupper(static_cast<unsigned char>(c)) && i > 0) out += '_';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

engine::Result<DeploymentSettings> DeploymentSettings::Parse(std::string_view text,
                                                             const std::string& fileName,
                                                             const Environment& env) {
  const engine::JsonRead read = engine::ParseJson(text, engine::kContentJson);
  // The parser's message quotes what it read, which may be a secret.
  if (!read.ok()) return engine::ContentError(fileName, {}, {}, "not valid JSON");
  const nlohmann::json& doc = read.value;
  if (!doc.is_object()) return engine::ContentError(fileName, {}, {}, "expected an object of settings");
  // Runs before the table is walked, so a misspelt key is reported as unknown rather than its
  // correct spelling as missing.
  for (const auto& item : doc.items()) {
    const std::string& key = item.key();  // not a structured binding: clang 14's lambdas cannot capture one
    const bool known = std::any_of(kRules.begin(), kRules.end(), [&](const Rule& r) { return key == r.key; });
    if (!known) return engine::ContentError(fileName, {}, key, "unknown setting");
  }
  DeploymentSettings s;
  for (const Rule& rule : kRules) {
    std::string value;
    std::string source = fileName;
    const std::string envName = EnvironmentName(rule.key);
    // A variable set to an empty text still counts as an override. The file's entry is then not
    // looked at, so it may be absent or not a text.
    if (auto overridden = env ? env(envName) : std::nullopt) {
      value = std::move(*overridden);
      source = "environment " + envName;
    } else {
      auto it = doc.find(rule.key);
      if (it == doc.end()) return engine::ContentError(fileName, {}, rule.key, "missing");
      if (!it->is_string()) return engine::ContentError(fileName, {}, rule.key, "expected a text");
      value = it->get<std::string>();
    }
    if (!rule.check(value)) return engine::ContentError(source, {}, rule.key, rule.expected);
    s.*(rule.field) = std::move(value);
  }
  return s;
}

engine::Result<DeploymentSettings> DeploymentSettings::Load(const std::filesystem::path& file,
                                                            const Environment& env) {
  const engine::FileText text = engine::ReadFileText(file, engine::kContentJson.maxBytes);
  if (!text.ok()) return engine::ContentError(file.string(), {}, {}, "cannot be read: " + text.error);
  return Parse(text.text, file.string(), env);
}

}  // namespace game
