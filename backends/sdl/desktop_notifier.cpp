/*
 * Holds one libnotify session for the object's lifetime, sending a notification per Show call and
 * logging only the first failure.
 */
#include "backends/sdl/desktop_notifier.h"

#include <libnotify/notify.h>

#include "engine/log/log.h"

namespace backends::sdl {

DesktopNotifier::DesktopNotifier(const std::string& appName) : initialized_(notify_init(appName.c_str())) {}

DesktopNotifier::~DesktopNotifier() {
  if (initialized_) notify_uninit();
}

bool DesktopNotifier::Show(const std::string& title, const std::string& body) {
  bool shown = false;
  GError* error = nullptr;
  if (initialized_) {
    NotifyNotification* n = notify_notification_new(title.c_str(), body.c_str(), nullptr);
    shown = notify_notification_show(n, &error);
    g_object_unref(G_OBJECT(n));
  }
  // Later failures still return false, just without a log line. The error stays null when
  // libnotify never initialised, hence the fallback text.
  if (!shown && !failureLogged_) {
    failureLogged_ = true;
    engine::log::Error("The desktop shows no notifications ({}); reminders stay in the queue file only",
                       error ? error->message : "no notification service");
  }
  if (error) g_error_free(error);
  return shown;
}

}  // namespace backends::sdl
