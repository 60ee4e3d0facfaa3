// The local analytics and attribution stand-ins: each event becomes one JSON
// object on a line of a file in the data folder (analytics.jsonl,
// attribution.jsonl). Lines are collected during the frame and appended after
// it, so a frame with no event touches no file and allocates nothing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/world.h"
#include "game/platform/analytics.h"
#include "game/platform/attribution.h"
#include "game/platform/clock.h"

namespace backends::local {

// Appends JSON objects, one per line, to a file: collected, then written at
// the end of the frame (and when it goes).
class JsonLinesFile : public engine::FrameSystem {
 public:
  JsonLinesFile(engine::World& world, std::filesystem::path file);
  ~JsonLinesFile() override;
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  void Add(const nlohmann::ordered_json& object);
  void Flush();
  const std::filesystem::path& path() const { return file_; }

  void OnFramePhase(engine::FramePhase phase) override;

 private:
  engine::World& world_;
  std::filesystem::path file_;
  std::vector<std::string> lines_;
  bool failed_ = false;  // a write failure is logged once
};

// Event names of 1 to 40 letters, digits or '_' starting with a letter; up to
// 25 parameters, names as events, values up to 100 characters. Anything else
// throws std::invalid_argument, as a real service refuses it.
class LocalAnalytics : public game::Analytics {
 public:
  LocalAnalytics(JsonLinesFile& file, const game::WallClock& clock) : file_(file), clock_(clock) {}
  void LogEvent(const std::string& name, const std::vector<game::AnalyticsParameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;

 private:
  JsonLinesFile& file_;
  const game::WallClock& clock_;
};

// The developer key is kept, never written.
class LocalAttribution : public game::Attribution {
 public:
  LocalAttribution(JsonLinesFile& file, const game::WallClock& clock) : file_(file), clock_(clock) {}
  void Init(const std::string& devKey, const std::string& appId) override;
  void Start() override;
  void SendEvent(const std::string& name) override;

 private:
  JsonLinesFile& file_;
  const game::WallClock& clock_;
  bool keyed_ = false;
  std::string appId_;
};

}  // namespace backends::local
