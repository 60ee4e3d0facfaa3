/*
 * Checks that deployment settings are read from JSON text, that values from the environment
 * replace those of the file, and that a bad value is reported by its key. Settings() builds a
 * valid text, which a test varies by changing or dropping a key before handing it to Parse. The
 * environment is passed in as a lookup function, so the test decides what it holds. The last test
 * goes through Load instead, with the settings file from the source tree.
 */
#include "game/platform/deployment_settings.h"

#include <map>

#include <gtest/gtest.h>

namespace game {
namespace {

// 86 characters is the length the key check demands. The round brackets matter: with braces this
// would be a string of two characters, the one with code 86 and 'A'.
const std::string kKey(86, 'A');

// Changes are applied before the drop, so a key given in both ends up missing. Values are written
// without escaping, so a quote or backslash in one would alter the JSON.
std::string Settings(const std::map<std::string, std::string>& change = {}, const std::string& drop = {}) {
  std::map<std::string, std::string> v{
      {"adServiceKey", kKey},
      {"interstitialAdUnitId", "0123456789abcdef"},
      {"rewardedAdUnitId", "0123456789ABCDEF"},
      {"bannerAdUnitId", "fedcba9876543210"},
      {"appOpenAdUnitId", ""},
      {"attributionDevKey", "dev_key-1"},
      {"appId", "com.example.shelf"},
      {"storePageLink", "https://example.com/app?id=1"},
  };
  // Assigning through the index adds a key that is not there yet, which is how the "extra" setting
  // gets into the text.
  for (const auto& [k, x] : change) v[k] = x;
  if (!drop.empty()) v.erase(drop);
  std::string text = "{";
  // The text holds just "{" before the first pair, so its size is 1 and no comma is written. Each
  // later pair finds it longer and gets one.
  for (const auto& [k, x] : v) text += (text.size() > 1 ? "," : "") + ("\"" + k + "\":\"" + x + "\"");
  return text + "}";
}

// Finds no variable of any name, so the file's values stand.
DeploymentSettings::Environment NoEnvironment() {
  return [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
}

TEST(DeploymentSettingsTest, ReadsEveryKey) {
  auto s = DeploymentSettings::Parse(Settings(), "deployment.json", NoEnvironment());
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(s->adServiceKey, kKey);
  EXPECT_EQ(s->bannerAdUnitId, "fedcba9876543210");
  EXPECT_EQ(s->appOpenAdUnitId, "");
  EXPECT_EQ(s->storePageLink, "https://example.com/app?id=1");
}

struct BadCase {
  const char* name;
  std::string text;
  std::string error;
};

TEST(DeploymentSettingsTest, RefusesBadFilesNamingTheKeyButNeverTheValue) {
  // 85 letters and one "!" make 86 characters, so the length is right and only the last character
  // can be refused.
  const std::string secret = std::string(85, 'Z') + "!";
  // The NotText file lacks the other keys as well, yet the error expected is the one about the
  // type of adServiceKey.
  const BadCase cases[] = {
      {"NotJson", "{", "deployment.json: not valid JSON"},
      {"NotAnObject", "[1]", "deployment.json: expected an object of settings"},
      {"Unknown", Settings({{"extra", "x"}}), "deployment.json: extra: unknown setting"},
      {"Missing", Settings({}, "appId"), "deployment.json: appId: missing"},
      {"NotText", "{\"adServiceKey\": 5}", "deployment.json: adServiceKey: expected a text"},
      {"BadKey", Settings({{"adServiceKey", secret}}),
       "deployment.json: adServiceKey: expected 86 letters, digits, '-' or '_'"},
      {"ShortUnit", Settings({{"rewardedAdUnitId", "0123"}}),
       "deployment.json: rewardedAdUnitId: expected 16 hexadecimal digits"},
      {"PlainLink", Settings({{"storePageLink", "http://example.com"}}),
       "deployment.json: storePageLink: expected an https:// link without spaces or quotes"},
      {"LinkWithSpace", Settings({{"storePageLink", "https://example.com/a b"}}),
       "deployment.json: storePageLink: expected an https:// link without spaces or quotes"},
  };
  for (const BadCase& c : cases) {
    auto s = DeploymentSettings::Parse(c.text, "deployment.json", NoEnvironment());
    ASSERT_FALSE(s.ok()) << c.name;
    EXPECT_EQ(s.message(), c.error) << c.name;
    // Only the BadKey row has this text in its file. Its message must name the key without
    // repeating what was in it.
    EXPECT_EQ(s.message().find(secret), std::string::npos) << c.name;
  }
}

TEST(DeploymentSettingsTest, TheEnvironmentOverridesAKeyAndIsCheckedToo) {
  const std::string packaged(86, 'p');
  std::map<std::string, std::string> env{{"TIDYSHELF_AD_SERVICE_KEY", packaged}};
  // Holds env by reference, so the variable added further down is seen by the second Parse without
  // a new lookup.
  auto lookup = [&env](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(std::string(name));
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  // The file may then leave the key out.
  auto s = DeploymentSettings::Parse(Settings({}, "adServiceKey"), "deployment.json", lookup);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(s->adServiceKey, packaged);
  // The file's own banner id is valid, so an error here can only come from the environment's
  // value. The message then starts with the variable's name instead of the file's.
  env["TIDYSHELF_BANNER_AD_UNIT_ID"] = "xyz";
  auto bad = DeploymentSettings::Parse(Settings(), "deployment.json", lookup);
  EXPECT_EQ(bad.message(),
            "environment TIDYSHELF_BANNER_AD_UNIT_ID: bannerAdUnitId: expected 16 hexadecimal digits");
}

TEST(DeploymentSettingsTest, TheShippedSettingsAreWellFormedPlaceholders) {
  auto s = DeploymentSettings::Load(TIDYSHELF_SOURCE_DIR "/content/deployment.json", NoEnvironment());
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_NE(s->storePageLink.find("example"), std::string::npos) << "a placeholder, not a real store page";
}

}  // namespace
}  // namespace game
