// The analytics service: named events with ordered text parameters, and user
// properties. A call may throw (service not ready, a refused argument); the
// game's gateway catches it.
#pragma once

#include <string>
#include <vector>

namespace game {

struct AnalyticsParameter {
  std::string name;
  std::string value;
  friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  // Parameters are sent in the order given; an empty list sends none.
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

}  // namespace game
