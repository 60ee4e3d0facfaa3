// Fills the device's local notification queue with two daily reminders, at
// 12:00 and at 21:00 local time, for every remaining day of the current
// calendar month. It does so at most once per calendar month, when the game
// starts, and clears the notifications on display when the game was opened
// from one of them. One object for the whole run; it survives scene changes.
//
// Delivery times are built from the calendar day and hour in the device's
// time zone, so a daylight-saving change later in the month does not move
// them, and a reminder whose time has passed is not handed to the service.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/singleton.h"
#include "engine/scene/world.h"
#include "engine/storage/date_time.h"
#include "game/services/notification_config.h"

namespace game {

class NotificationService;

class NotificationManager : public engine::Component {
 public:
  static constexpr std::string_view KEY_MONTH = "monthNoti";
  static constexpr std::string_view KEY_YEAR = "YeahNoti";

  // Reminder texts and channels, set in the scene. The notification service
  // itself is the platform's.
  std::shared_ptr<const NotificationConfig> data;
  bool isInited = false;
  // The channel (group) of a notification that names none.
  std::string channelId = "default_channel";
  int monthNoti = 0;
  int yearNoti = 0;
  int target12am = 12;
  int target9pm = 21;
  // The scheduling month: today's date when the object wakes.
  int currentDay = 0;
  int currentMonth = 0;
  int currentYear = 0;
  // The day being scheduled.
  engine::DateTime dateValue;

  // The live object, or null.
  static NotificationManager* instance() { return instance_.get(); }

  static void Reflect(engine::TypeBuilder<NotificationManager>& t);

  // Schedules the reminder of that type at `fireTime`; nothing when the
  // config has no entry for it. Errors are logged, never thrown.
  void SendNotification(NotiType notiType, const engine::DateTime& fireTime);
  // Creates and schedules one notification (group = channelId, or this
  // object's channelId when empty). Returns its identifier, or empty when it
  // was refused (logged).
  std::optional<int> SendNotification(const std::string& title, const std::string& body,
                                      const engine::DateTime& deliveryTime, std::optional<int> badgeNumber,
                                      bool reschedule, const std::string& channelId,
                                      const std::string& smallIcon, const std::string& largeIcon);
  void CancelPendingNotificationItem(int item);

  // Reads the month of the last scheduling, schedules when this is a new
  // month, and clears the notifications on display when the game was opened
  // from one.
  void I_OnInit();
  // Registers the channels first if needed, then fills the month.
  void ScheduleNotification();

  // The days of `month` (1 to 12) in `year`.
  static int DaysInMonth(int year, int month);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  NotificationService* Service() const;
  void OnInitChannelNoti();
  engine::Task NotificationSchedule();
  // Day `dateValue` at hour:00:00 in the local zone.
  std::optional<engine::DateTime> FireTime(int hour) const;
  void ScheduleAt(NotiType type, int hour);

  static inline engine::InstanceSlot<NotificationManager, engine::SecondInstance::KeepFirstPersistent>
      instance_;
};

}  // namespace game
