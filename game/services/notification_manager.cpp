/*
 * Hands the rest of the month's daily reminders to the platform's notification service. Awake
 * records today's date; Start claims the single instance, registers the channels and calls
 * I_OnInit, which compares the stored month with the current one and starts the scheduling
 * coroutine when a new month has come. The coroutine sets dateValue for each day, and ScheduleAt
 * and FireTime read it from there. Exceptions from scheduling, cancelling and channel registration
 * are logged here and do not reach the callers.
 */
#include "game/services/notification_manager.h"

#include <chrono>
#include <exception>
#include <vector>

#include "engine/log/log.h"
#include "engine/storage/preference_store.h"
#include "game/platform/notifications.h"
#include "game/platform/platform.h"

namespace game {

void NotificationManager::Reflect(engine::TypeBuilder<NotificationManager>& t) {
  t.Field("data", &NotificationManager::data)
      .Field("channelId", &NotificationManager::channelId)
      .Method("ScheduleNotification", &NotificationManager::ScheduleNotification);
}

int NotificationManager::DaysInMonth(int year, int month) {
  // Returning 0 makes the scheduling loop run no days, which covers a currentMonth still at 0
  // because Awake found no platform. Leap years come from the calendar type: February has 29 days
  // in 2024 and 28 in 2023.
  if (month < 1 || month > 12) return 0;
  const std::chrono::year_month_day_last last{
      std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

// Null covers both a world without a platform and a platform without notifications, so callers
// need only one test.
NotificationService* NotificationManager::Service() const {
  const Platform* p = Platform::Of(world());
  return p ? p->notifications : nullptr;
}

void NotificationManager::Awake() {
  if (const Platform* p = Platform::Of(world())) {
    const engine::DateTime now = p->Now();
    currentDay = now.Day();
    currentMonth = now.Month();
    currentYear = now.Year();
  }
}

void NotificationManager::Start() {
  // Claimed before the first frame rather than on waking.
  if (!instance_.Claim(*this)) return;
  if (!Service()) {
    engine::log::Info("No notification service on this platform: no reminders are scheduled");
    return;
  }
  if (!isInited) {
    // Channels go first because the reminders scheduled afterwards refer to them by id. A failed
    // registration is only logged, and isInited is set all the same, so it is not tried again on
    // this object.
    OnInitChannelNoti();
    isInited = true;
  }
  I_OnInit();
}

void NotificationManager::OnDestroy() {
  instance_.Release(*this);
}

void NotificationManager::OnInitChannelNoti() {
  NotificationService* service = Service();
  if (!service) return;
  std::vector<NotificationChannel> channels;
  if (data)
    for (const NotiData& d : data->dataList) channels.push_back({d.channelID, d.channelName, d.channelDes});
  try {
    service->Initialize(channels);
  } catch (const std::exception& e) {
    engine::log::Error("Cannot register the notification channels: {}", e.what());
  }
}

void NotificationManager::I_OnInit() {
  const Platform* p = Platform::Of(world());
  // Without a preference store the two fields keep their values, 0 and 0 on a fresh object, which
  // counts as a new month.
  if (p && p->prefs) {
    monthNoti = p->prefs->GetInt(KEY_MONTH, 0);
    yearNoti = p->prefs->GetInt(KEY_YEAR, 0);
  }
  // A stored year in the future schedules nothing until it comes.
  const bool newMonth = (monthNoti == 0 && yearNoti == 0) || currentYear > yearNoti ||
                        (currentYear == yearNoti && currentMonth > monthNoti);
  // Stored 12/2024 against a current 1/2025 is new because the year is later, even though the
  // month number is smaller. Stored 3/2025 against 3/2025 is not, so a second start in that month
  // schedules nothing.
  if (newMonth) ScheduleNotification();
  NotificationService* service = Service();
  if (service && service->OpenedFromNotification()) service->ClearDisplayed();
}

void NotificationManager::ScheduleNotification() {
  // Start has done this already in the usual path; the check serves a direct call that comes
  // earlier.
  if (!isInited) {
    OnInitChannelNoti();
    isInited = true;
  }
  StartCoroutine(NotificationSchedule());
}

engine::Task NotificationManager::NotificationSchedule() {
  const Platform* p = Platform::Of(world());
  NotificationService* service = Service();
  // Leaves before the month is stored, so a run without a service does not use up the month.
  if (!p || !service) co_return;
  try {
    // Empties the queue first, so reminders left from an earlier scheduling are not doubled by the
    // new ones. If this fails, scheduling still goes on.
    service->CancelAllPending();
  } catch (const std::exception& e) {
    engine::log::Error("Cannot cancel the pending reminders: {}", e.what());
  }
  const int hour = p->Now().Hour();
  const int days = DaysInMonth(currentYear, currentMonth);
  // The month is recorded before any reminder is sent, so those the service refuses below are not
  // retried at the next start in the same month.
  monthNoti = currentMonth;
  yearNoti = currentYear;
  if (p->prefs) {
    p->prefs->SetInt(KEY_MONTH, monthNoti);
    p->prefs->SetInt(KEY_YEAR, yearNoti);
  }
  // Covers today through the last day: from 28 April it visits 28, 29 and 30.
  for (int d = currentDay; d <= days; ++d) {
    const auto day = engine::DateTime::FromParts(currentYear, currentMonth, d);
    if (!day) continue;
    // Has to be set before ScheduleAt, since FireTime takes the year, month and day from it.
    dateValue = *day;
    // Today's noon reminder is left out once that hour has come. A start at 15:00 gives only 21:00
    // for today; at 22:00 ScheduleAt drops that one as well, and both reminders resume tomorrow.
    if (d == currentDay && hour >= target12am) {
      ScheduleAt(NotiType::DAILY_9_PM, target9pm);
    } else {
      ScheduleAt(NotiType::DAILY_12_AM, target12am);
      ScheduleAt(NotiType::DAILY_9_PM, target9pm);
    }
  }
  co_return;
}

std::optional<engine::DateTime> NotificationManager::FireTime(int hour) const {
  const Platform* p = Platform::Of(world());
  if (!p) return std::nullopt;
  return p->LocalTime(dateValue.Year(), dateValue.Month(), dateValue.Day(), hour);
}

void NotificationManager::ScheduleAt(NotiType type, int hour) {
  const auto fireTime = FireTime(hour);
  const Platform* p = Platform::Of(world());
  // A time already gone would be shown at once, or never.
  if (!fireTime || !p || *fireTime <= p->Now()) return;
  SendNotification(type, *fireTime);
}

void NotificationManager::SendNotification(NotiType notiType, const engine::DateTime& fireTime) {
  const NotiData* entry = data ? data->FindByType(notiType) : nullptr;
  if (!entry) return;
  SendNotification(entry->title, entry->content, fireTime, std::nullopt, false, entry->channelID,
                   entry->smallIconName, entry->largeIconName);
}

std::optional<int> NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                                         const engine::DateTime& deliveryTime,
                                                         std::optional<int> badgeNumber, bool /*reschedule*/,
                                                         const std::string& channel,
                                                         const std::string& smallIcon,
                                                         const std::string& largeIcon) {
  NotificationService* service = Service();
  if (!service) return std::nullopt;
  LocalNotification n;
  n.title = title;
  n.body = body;
  n.group = channel.empty() ? channelId : channel;
  n.deliveryTime = deliveryTime;
  n.smallIcon = smallIcon;
  n.largeIcon = largeIcon;
  n.badgeNumber = badgeNumber;
  // Catching here keeps one refused reminder from ending the loop in NotificationSchedule, so the
  // remaining days are still offered to the service.
  try {
    return service->Schedule(n);
  } catch (const std::exception& e) {
    engine::log::Error("Cannot schedule the reminder \"{}\" for {}: {}", title,
                       deliveryTime.ToRoundTripString(), e.what());
  }
  return std::nullopt;
}

void NotificationManager::CancelPendingNotificationItem(int item) {
  NotificationService* service = Service();
  if (!service) return;
  try {
    service->CancelPending(item);
  } catch (const std::exception& e) {
    engine::log::Error("Cannot cancel reminder {}: {}", item, e.what());
  }
}

}  // namespace game
