/*
 * Builds analytics and attribution records, stamps them with UTC time and appends them to a file
 * as JSON lines. LocalAnalytics and LocalAttribution only make the objects; JsonLinesFile, which
 * they hold by reference and which must outlive them, turns each into text at once and writes the
 * batch in the Render phase or on destruction.
 */
#include "backends/local/local_analytics.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

#include "engine/log/log.h"

namespace backends::local {
namespace {

constexpr size_t kMaxName = 40;
constexpr size_t kMaxValue = 100;
constexpr size_t kMaxParameters = 25;

bool ValidName(const std::string& name) {
  // The cast matters: passing a negative char to the cctype functions is undefined. "level_1"
  // passes, "1_level" does not.
  if (name.empty() || name.size() > kMaxName || !std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

JsonLinesFile::JsonLinesFile(engine::World& world, std::filesystem::path file)
    : world_(world), file_(std::move(file)) {
  world_.AddSystem(this);
}

JsonLinesFile::~JsonLinesFile() {
  // Unregistered first, so no frame phase can reach the object while it is being destroyed.
  world_.RemoveSystem(this);
  Flush();
}

void JsonLinesFile::Add(const nlohmann::ordered_json& object) {
  // dump() throws on strings that are not valid UTF-8, in which case no line is added.
  lines_.push_back(object.dump());
}

void JsonLinesFile::OnFramePhase(engine::FramePhase phase) {
  if (phase == engine::FramePhase::Render && !lines_.empty()) Flush();
}

void JsonLinesFile::Flush() {
  if (lines_.empty()) return;
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  for (const std::string& line : lines_) out << line << '\n';
  out.flush();
  if (!out && !failed_) {
    failed_ = true;
    engine::log::Error("Cannot write {}: its events are lost", file_.string());
  }
  // Dropped even after a failed write, so an unwritable path cannot make the list grow without
  // end.
  lines_.clear();
}

void LocalAnalytics::LogEvent(const std::string& name,
                              const std::vector<game::AnalyticsParameter>& parameters) {
  if (!ValidName(name)) throw std::invalid_argument("analytics: refused event name \"" + name + "\"");
  if (parameters.size() > kMaxParameters)
    throw std::invalid_argument("analytics: " + name + " has more than 25 parameters");
  nlohmann::ordered_json params = nlohmann::ordered_json::array();
  for (const auto& p : parameters) {
    if (!ValidName(p.name))
      throw std::invalid_argument("analytics: " + name + ": refused parameter \"" + p.name + "\"");
    if (p.value.size() > kMaxValue)
      throw std::invalid_argument("analytics: " + name + ": " + p.name + " is longer than 100 characters");
    params.push_back({{"name", p.name}, {"value", p.value}});
  }
  // Reached only when every check has passed, so a refused event leaves no partial line.
  file_.Add(
      {{"time", clock_.UtcNow().ToRoundTripString()}, {"event", name}, {"parameters", std::move(params)}});
}

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  if (!ValidName(name)) throw std::invalid_argument("analytics: refused user property \"" + name + "\"");
  if (value.size() > kMaxValue)
    throw std::invalid_argument("analytics: user property " + name + " is longer than 100 characters");
  file_.Add({{"time", clock_.UtcNow().ToRoundTripString()}, {"userProperty", name}, {"value", value}});
}

void LocalAttribution::Init(const std::string& devKey, const std::string& appId) {
  keyed_ = !devKey.empty();
  appId_ = appId;
}

void LocalAttribution::Start() {
  // A missing key is only logged; the start is still recorded.
  if (!keyed_) engine::log::Error("Local attribution: started without a developer key");
  file_.Add({{"time", clock_.UtcNow().ToRoundTripString()}, {"started", true}, {"appId", appId_}});
}

void LocalAttribution::SendEvent(const std::string& name) {
  file_.Add({{"time", clock_.UtcNow().ToRoundTripString()}, {"event", name}});
}

}  // namespace backends::local
