// The deployment settings supplied with a build: the advertising service key
// and unit identifiers, the attribution developer key, the application
// identifier and the store page link.
//
// They are read from a settings file (content/deployment.json holds
// placeholders only) as untrusted input, and each may be replaced at packaging
// by an environment variable (TIDYSHELF_AD_SERVICE_KEY, ...). An error names
// the key, never the value: these values are never logged.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/content_error.h"

namespace game {

struct DeploymentSettings {
  std::string adServiceKey;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string bannerAdUnitId;
  std::string appOpenAdUnitId;  // may be empty: no app-open ads
  std::string attributionDevKey;
  std::string appId;
  std::string storePageLink;

  // Looks an environment variable up; empty when it is not set.
  using Environment = std::function<std::optional<std::string>(std::string_view name)>;
  // The process's environment.
  static std::optional<std::string> ProcessEnvironment(std::string_view name);

  // Parses the settings text of `fileName` and applies the environment's
  // overrides. Every key must be present, known and well formed.
  static engine::Result<DeploymentSettings> Parse(std::string_view text, const std::string& fileName,
                                                  const Environment& env);
  static engine::Result<DeploymentSettings> Load(const std::filesystem::path& file, const Environment& env);

  // The environment variable that overrides `key` ("adServiceKey" ->
  // "TIDYSHELF_AD_SERVICE_KEY").
  static std::string EnvironmentName(std::string_view key);
};

}  // namespace game
