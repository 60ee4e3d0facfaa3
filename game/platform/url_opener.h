// Opens a link in the device's browser or store application.
#pragma once

#include <string>

namespace game {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when the link could not be handed to the system.
  virtual bool Open(const std::string& url) = 0;
};

}  // namespace game
