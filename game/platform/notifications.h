// The device's local notification service: channels, notifications scheduled
// for a delivery time, and the notifications on display.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/storage/date_time.h"

namespace game {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
};

struct LocalNotification {
  std::string title;
  std::string body;
  std::string group;  // the channel it is shown in
  engine::DateTime deliveryTime;
  std::string smallIcon;
  std::string largeIcon;
  std::optional<int> badgeNumber;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;

  // Registers the channels that notifications are shown in.
  virtual void Initialize(const std::vector<NotificationChannel>& channels) = 0;
  // Hands the notification to the device's scheduler and returns its
  // identifier. Throws std::exception when the service refuses it.
  virtual int Schedule(const LocalNotification& notification) = 0;
  virtual void CancelAllPending() = 0;
  virtual void CancelPending(int id) = 0;
  // True when the game was started by opening one of its notifications.
  virtual bool OpenedFromNotification() const = 0;
  // Removes the game's notifications from the device's display.
  virtual void ClearDisplayed() = 0;
};

}  // namespace game
