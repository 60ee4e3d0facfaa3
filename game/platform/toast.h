// The platform's short notice over the game ("Ads not ready yet!"), shown for
// a moment and gone by itself.
#pragma once

#include <string>

namespace game {

class Toast {
 public:
  virtual ~Toast() = default;
  virtual void Show(const std::string& message) = 0;
};

}  // namespace game
