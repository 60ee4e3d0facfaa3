// The social service. While its own screens cover the game it reports the
// game as hidden, and as shown again when they close.
#pragma once

#include <functional>

namespace game {

class SocialService {
 public:
  virtual ~SocialService() = default;
  // `onHide(false)` when the game is hidden, `onHide(true)` when it shows
  // again; called on the main thread.
  virtual void Initialize(std::function<void(bool isGameShown)> onHide) = 0;
  virtual bool IsInitialized() const = 0;
};

}  // namespace game
