// The install-attribution service: started once with the developer key and
// the application identifier, then told named events (no values).
#pragma once

#include <string>

namespace game {

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void Init(const std::string& devKey, const std::string& appId) = 0;
  virtual void Start() = 0;
  virtual void SendEvent(const std::string& name) = 0;
};

}  // namespace game
