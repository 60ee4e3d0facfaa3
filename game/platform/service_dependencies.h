// The check that the analytics and remote configuration services can run on
// this device (their support libraries present, enabled and up to date).
#pragma once

#include <functional>
#include <string_view>

namespace game {

enum class DependencyStatus { Available, Missing, Disabled, Updating, UpdateRequired, Other };

// "Available", "Missing", ...: the status as the log names it.
std::string_view DependencyStatusName(DependencyStatus status);

class ServiceDependencies {
 public:
  virtual ~ServiceDependencies() = default;
  // Starts one check; `done` runs later on the main thread, once.
  virtual void Check(std::function<void(DependencyStatus)> done) = 0;
};

}  // namespace game
