// Shows a notification through the desktop's notification service (libnotify
// over D-Bus), for reminders that come due while the game runs in a window.
// Without a notification service the first failure is logged and the game
// goes on.
#pragma once

#include <string>

namespace backends::sdl {

class DesktopNotifier {
 public:
  explicit DesktopNotifier(const std::string& appName = "Tidy Shelf");
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // False when the desktop did not take it.
  bool Show(const std::string& title, const std::string& body);

 private:
  bool initialized_ = false;
  bool failureLogged_ = false;
};

}  // namespace backends::sdl
