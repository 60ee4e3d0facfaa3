// The reminder scheduler on an injected clock and time zone: which reminders
// a start hands to the device's scheduler in which month, at which local
// times (daylight-saving changes included), and what it does when opened from
// a reminder; the reminder config asset and its errors.
#include "game/services/notification_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backends/headless/scripted_services.h"
#include "backends/local/tzdb_time_zone.h"
#include "engine/content/content_loader.h"
#include "engine/log/log.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

using engine::DateTime;

// The channel name, description, body and icons are the same for each entry, so tests tell entries
// apart by type, title and channel id. Fields not set here keep the defaults of NotiData.
NotiData Entry(NotiType type, std::string title, std::string channel = "reminders") {
  NotiData d;
  d.channelID = channel;
  d.channelName = "Reminders";
  d.channelDes = "Daily reminders";
  d.title = std::move(title);
  d.content = "Come back";
  d.smallIconName = "small";
  d.largeIconName = "large";
  d.notiType = type;
  return d;
}

// The asset name is a fixed label, since these configs are handed straight to the manager and
// never looked up through the content loader.
std::shared_ptr<const NotificationConfig> Config(std::vector<NotiData> list) {
  return std::make_shared<const NotificationConfig>("notifications/test", std::move(list));
}

// The list order is noon, then evening. DAILY_12_AM stands for midday here: the tables below
// expect its reminders at 12:00 local time, not at midnight.
std::shared_ptr<const NotificationConfig> BothDaily() {
  return Config({Entry(NotiType::DAILY_12_AM, "noon"), Entry(NotiType::DAILY_9_PM, "evening")});
}

// "07-30 12:00 +02:00 noon": the local date, time and offset of a delivery.
std::string Short(const backends::headless::ScriptedNotifications::Pending& p) {
  const DateTime& t = p.notification.deliveryTime;
  // The sign is printed apart from the digits, which come from the absolute value. An offset of
  // -300 minutes gives '-', 300 / 60 = 5 and 300 % 60 = 0, so "-05:00"; dividing the signed value
  // would lose the sign for offsets under an hour, as -30 / 60 is 0.
  const int off = t.OffsetMinutes();
  return fmt::format("{:02}-{:02} {:02}:{:02} {}{:02}:{:02} {}", t.Month(), t.Day(), t.Hour(), t.Minute(),
                     off < 0 ? '-' : '+', std::abs(off) / 60, std::abs(off) % 60, p.notification.title);
}

class NotificationTest : public ServicesFixture {
 protected:
  // Starts the game at the zone's wall-clock reading: the manager wakes and
  // has its first frame.
  NotificationManager* StartAt(const char* zoneName, int year, int month, int day, int hour, int minute = 0,
                               std::shared_ptr<const NotificationConfig> config = BothDaily()) {
    // The zone comes first because the clock is built from it, and the platform must point at both
    // before Build, since the manager wakes there. A second call in one test replaces the zone and
    // clock in place.
    zone = backends::local::TzdbTimeZone::Named(zoneName);
    EXPECT_TRUE(zone.has_value()) << zoneName;
    clock.emplace(*zone, *DateTime::FromParts(year, month, day, hour, minute));
    platform.clock = &*clock;
    platform.timeZone = &*zone;
    auto* m =
        Build<NotificationManager>("Notifications", [&config](NotificationManager& n) { n.data = config; });
    Frame();
    return m;
  }
  // Keeps the order of the pending list, so comparing the result checks the order in which
  // reminders were handed over as well as their times and titles.
  std::vector<std::string> Scheduled() const {
    std::vector<std::string> out;
    for (const auto& p : services.notifications.pending) out.push_back(Short(p));
    return out;
  }

  // Optional because the zone is known only once StartAt is called. The platform holds plain
  // pointers into these two members, so they have to be members and not locals of StartAt. Being
  // declared first, the zone also outlives the clock.
  std::optional<backends::local::TzdbTimeZone> zone;
  std::optional<backends::headless::SteppableClock> clock;
};

// One start of the game and what it should do. An empty `stored` means no earlier scheduling. A
// row with `schedules` false must have `stored` set, because the test reads it in that branch, and
// its `reminders` are not looked at. Mind the order: the date fields go year, month, while
// `stored` goes month, year.
struct MonthCase {
  const char* name;
  const char* zone;
  int year, month, day, hour, minute;
  std::optional<std::pair<int, int>> stored;  // month, year of the last scheduling
  bool schedules;
  std::vector<std::string> reminders;
  // GoogleTest finds this by name and prints the row's name in failure messages instead of the raw
  // bytes of the struct.
  friend void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.name; }
};

class MonthTableTest : public NotificationTest, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(MonthTableTest, FillsTheRestOfTheMonthOnceAtTwelveAndTwentyOneLocal) {
  const MonthCase& c = GetParam();
  // Leaving both keys unset is a case of its own, the very first start, so nothing is written when
  // the row has no stored pair.
  if (c.stored) {
    prefs.SetInt(NotificationManager::KEY_MONTH, c.stored->first);
    prefs.SetInt(NotificationManager::KEY_YEAR, c.stored->second);
  }
  // A reminder left by an earlier run, put straight into the list so that no call is recorded for
  // it. When the month is scheduled it must be gone, or it would appear in Scheduled(); when it is
  // not, it must be the one reminder still pending.
  services.notifications.pending.push_back(
      {99, {"left from before", "", "", DateTime(), "", "", std::nullopt}});
  StartAt(c.zone, c.year, c.month, c.day, c.hour, c.minute);

  if (c.schedules) {
    EXPECT_EQ(Scheduled(), c.reminders);
    // Fatal, because the next line indexes the second call. The first call is the channel setup,
    // and cancelling has to come before the first new reminder or it would wipe that one too.
    ASSERT_GE(services.notifications.calls.size(), 2u);
    EXPECT_EQ(services.notifications.calls[1], "CancelAllPending") << "after the channels, before the first";
    EXPECT_EQ(prefs.GetInt(NotificationManager::KEY_MONTH), c.month);
    EXPECT_EQ(prefs.GetInt(NotificationManager::KEY_YEAR), c.year);
  } else {
    // Comparing the whole call list makes any further recorded call a failure. The channels are
    // still set up on a start that schedules nothing; the 2 matches the two entries of BothDaily.
    EXPECT_EQ(services.notifications.calls, std::vector<std::string>{"Initialize 2"})
        << "nothing cancelled, nothing scheduled";
    ASSERT_EQ(services.notifications.pending.size(), 1u);
    // The stored month must stay as it was. The row with January 2030 stored proves this, since a
    // rewrite would leave 7 there instead of 1.
    EXPECT_EQ(prefs.GetInt(NotificationManager::KEY_MONTH), c.stored->first);
  }
}

// Most starts fall near the end of a month to keep the lists short. On 30 July at 15:00 noon has
// passed, which leaves that evening and both reminders of the 31st, three in all; from 24 October
// at 13:00 it is one evening plus seven full days, fifteen. Year counts before month: December
// 2026 stored and January 2027 now schedules although 1 is less than 12, while January 2030 stored
// and July 2026 now does not although 7 is greater than 1.
INSTANTIATE_TEST_SUITE_P(
    Notifications, MonthTableTest,
    ::testing::Values(
        MonthCase{"ThirtiethAtTen",
                  "Europe/Berlin",
                  2026,
                  7,
                  30,
                  10,
                  0,
                  std::nullopt,
                  true,
                  {"07-30 12:00 +02:00 noon", "07-30 21:00 +02:00 evening", "07-31 12:00 +02:00 noon",
                   "07-31 21:00 +02:00 evening"}},
        MonthCase{"ThirtiethAtFifteen",
                  "Europe/Berlin",
                  2026,
                  7,
                  30,
                  15,
                  0,
                  std::nullopt,
                  true,
                  {"07-30 21:00 +02:00 evening", "07-31 12:00 +02:00 noon", "07-31 21:00 +02:00 evening"}},
        // Today's 21:00 has passed: it is not handed over.
        MonthCase{"ThirtiethAfterTwentyOne",
                  "Europe/Berlin",
                  2026,
                  7,
                  30,
                  21,
                  30,
                  std::nullopt,
                  true,
                  {"07-31 12:00 +02:00 noon", "07-31 21:00 +02:00 evening"}},
        MonthCase{
            "SecondStartInTheSameMonth", "Europe/Berlin", 2026, 7, 31, 9, 0, std::pair{7, 2026}, false, {}},
        MonthCase{"NextMonth",
                  "Europe/Berlin",
                  2026,
                  8,
                  31,
                  11,
                  59,
                  std::pair{7, 2026},
                  true,
                  {"08-31 12:00 +02:00 noon", "08-31 21:00 +02:00 evening"}},
        MonthCase{"DecemberToJanuary",
                  "America/New_York",
                  2027,
                  1,
                  31,
                  8,
                  0,
                  std::pair{12, 2026},
                  true,
                  {"01-31 12:00 -05:00 noon", "01-31 21:00 -05:00 evening"}},
        MonthCase{"FebruaryOfALeapYear",
                  "Europe/Berlin",
                  2028,
                  2,
                  28,
                  10,
                  0,
                  std::nullopt,
                  true,
                  {"02-28 12:00 +01:00 noon", "02-28 21:00 +01:00 evening", "02-29 12:00 +01:00 noon",
                   "02-29 21:00 +01:00 evening"}},
        MonthCase{"FebruaryOfAnOrdinaryYear",
                  "Europe/Berlin",
                  2027,
                  2,
                  28,
                  10,
                  0,
                  std::nullopt,
                  true,
                  {"02-28 12:00 +01:00 noon", "02-28 21:00 +01:00 evening"}},
        // Clocks go forward on the 29th: later reminders keep their hour
        // with the summer offset.
        MonthCase{"ClocksGoForward",
                  "Europe/Berlin",
                  2026,
                  3,
                  28,
                  22,
                  0,
                  std::nullopt,
                  true,
                  {"03-29 12:00 +02:00 noon", "03-29 21:00 +02:00 evening", "03-30 12:00 +02:00 noon",
                   "03-30 21:00 +02:00 evening", "03-31 12:00 +02:00 noon", "03-31 21:00 +02:00 evening"}},
        MonthCase{"ClocksGoBackInTheMonth",
                  "Europe/Berlin",
                  2026,
                  10,
                  24,
                  13,
                  0,
                  std::nullopt,
                  true,
                  {"10-24 21:00 +02:00 evening", "10-25 12:00 +01:00 noon", "10-25 21:00 +01:00 evening",
                   "10-26 12:00 +01:00 noon", "10-26 21:00 +01:00 evening", "10-27 12:00 +01:00 noon",
                   "10-27 21:00 +01:00 evening", "10-28 12:00 +01:00 noon", "10-28 21:00 +01:00 evening",
                   "10-29 12:00 +01:00 noon", "10-29 21:00 +01:00 evening", "10-30 12:00 +01:00 noon",
                   "10-30 21:00 +01:00 evening", "10-31 12:00 +01:00 noon", "10-31 21:00 +01:00 evening"}},
        // An impossible stored pair: the current year is greater.
        MonthCase{"StoredYearZeroMonthFive",
                  "Europe/Berlin",
                  2026,
                  7,
                  31,
                  10,
                  0,
                  std::pair{5, 0},
                  true,
                  {"07-31 12:00 +02:00 noon", "07-31 21:00 +02:00 evening"}},
        MonthCase{
            "StoredYearInTheFuture", "Europe/Berlin", 2026, 7, 31, 10, 0, std::pair{1, 2030}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The evening entry is listed first on purpose: channels follow the list, but noon is still handed
// over first within the day. The OFFLINE_3_DAY entry gets a channel and no reminder. Starting on
// the 31st leaves a single day, hence two pending reminders.
TEST_F(NotificationTest, ChannelsComeFromTheConfigInListOrderAndTextsFromItsEntries) {
  StartAt("Europe/Berlin", 2026, 7, 31, 10, 0,
          Config({Entry(NotiType::DAILY_9_PM, "evening", "late"), Entry(NotiType::DAILY_12_AM, "noon", ""),
                  Entry(NotiType::OFFLINE_3_DAY, "unused", "other")}));
  ASSERT_EQ(services.notifications.channels.size(), 3u);
  EXPECT_EQ(services.notifications.channels[0].id, "late");
  EXPECT_EQ(services.notifications.channels[2].id, "other");
  ASSERT_EQ(services.notifications.pending.size(), 2u);
  const LocalNotification& noon = services.notifications.pending[0].notification;
  EXPECT_EQ(noon.title, "noon");
  EXPECT_EQ(noon.body, "Come back");
  EXPECT_EQ(noon.group, "default_channel") << "an entry with no channel";
  EXPECT_EQ(noon.smallIcon, "small");
  EXPECT_EQ(noon.largeIcon, "large");
  EXPECT_FALSE(noon.badgeNumber.has_value());
  EXPECT_EQ(services.notifications.pending[1].notification.group, "late");
}

// With only the noon entry, the evening is left out on both remaining days and noon is unaffected.
// FindByType answers null for a type that is not in the list, an empty list included.
TEST_F(NotificationTest, ATypeWithNoConfigEntryIsSkipped) {
  StartAt("Europe/Berlin", 2026, 7, 30, 10, 0, Config({Entry(NotiType::DAILY_12_AM, "noon")}));
  EXPECT_EQ(Scheduled(), (std::vector<std::string>{"07-30 12:00 +02:00 noon", "07-31 12:00 +02:00 noon"}));
  EXPECT_EQ(Config({})->FindByType(NotiType::DAILY_12_AM), nullptr);
}

TEST_F(NotificationTest, AReminderTheServiceRefusesIsLoggedAndTheRestAreScheduled) {
  // Refuses exactly one of the four reminders due from 30 July at 10:00, the evening of the 30th.
  // The evening of the 31st must still arrive, so one refusal may not end the loop or drop the
  // type.
  services.notifications.refuse = [](const LocalNotification& n) {
    return n.deliveryTime.Day() == 30 && n.title == "evening";
  };
  // Has to exist before StartAt, since scheduling and its error happen during the start.
  engine::LogCapture capture;
  StartAt("Europe/Berlin", 2026, 7, 30, 10, 0);
  EXPECT_EQ(Scheduled(), (std::vector<std::string>{"07-30 12:00 +02:00 noon", "07-31 12:00 +02:00 noon",
                                                   "07-31 21:00 +02:00 evening"}));
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("evening"), std::string::npos);
}

TEST_F(NotificationTest, OpenedFromAReminderClearsTheOnesOnDisplay) {
  for (bool opened : {false, true}) {
    SCOPED_TRACE(opened);
    // The scripted service lives through both rounds, so calls of the first would otherwise be
    // counted in the second.
    services.notifications.calls.clear();
    services.notifications.openedFromNotification = opened;
    // Marks July 2026 as already scheduled, so the clearing is shown not to depend on the month
    // being filled.
    prefs.SetInt(NotificationManager::KEY_MONTH, 7);
    prefs.SetInt(NotificationManager::KEY_YEAR, 2026);
    NotificationManager* m = StartAt("Europe/Berlin", 2026, 7, 31, 10, 0);
    const auto& calls = services.notifications.calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ClearDisplayed"), opened ? 1 : 0);
    // The manager must be gone before the next round: while one lives, a newly built one removes
    // itself, and the second start would test nothing.
    world.DestroyImmediate(&m->gameObject());
  }
}

TEST_F(NotificationTest, OneManagerForTheRunThatSurvivesSceneChanges) {
  NotificationManager* first = StartAt("Europe/Berlin", 2026, 7, 31, 10, 0);
  auto* second = Build<NotificationManager>("Second", [](NotificationManager& n) { n.data = BothDaily(); });
  // The raw pointer dangles once the object is destroyed; the Ref turns false instead, so it can
  // still be asked after the frame.
  const engine::Ref<NotificationManager> secondRef(second);
  Frame();
  EXPECT_EQ(NotificationManager::instance(), first);
  EXPECT_FALSE(secondRef) << "a second one removes itself";
  // The two are the noon and evening of 31 July from the first manager.
  EXPECT_EQ(services.notifications.pending.size(), 2u) << "and schedules nothing";
  // A one-scene build list, loaded as index 0, replaces the current scene. The instance must be
  // the same object afterwards, not a new one.
  world.SetBuildList({[](engine::World& w) { w.CreateObject("Next scene"); }});
  world.LoadSceneNow(0);
  EXPECT_EQ(NotificationManager::instance(), first);
}

TEST_F(NotificationTest, WithoutANotificationServiceNothingIsWritten) {
  // The fixture's constructor has already installed the scripted service, so it is taken away
  // here, before the manager wakes. Leaving the month unwritten matters: a stored month would make
  // a later start, with a service present, skip it.
  platform.notifications = nullptr;
  StartAt("Europe/Berlin", 2026, 7, 31, 10, 0);
  EXPECT_FALSE(prefs.HasKey(NotificationManager::KEY_MONTH));
}

// Months count from 1. The century years tell the full leap rule from a plain division by four:
// 2100 is divisible by 100 but not by 400 and has 28 days in February, 2000 is divisible by 400
// and has 29.
TEST(NotificationManagerDays, DaysInMonth) {
  EXPECT_EQ(NotificationManager::DaysInMonth(2026, 1), 31);
  EXPECT_EQ(NotificationManager::DaysInMonth(2026, 4), 30);
  EXPECT_EQ(NotificationManager::DaysInMonth(2026, 2), 28);
  EXPECT_EQ(NotificationManager::DaysInMonth(2028, 2), 29);
  EXPECT_EQ(NotificationManager::DaysInMonth(2100, 2), 28);
  EXPECT_EQ(NotificationManager::DaysInMonth(2000, 2), 29);
}

// --- the config asset ----------------------------------------------------------

TEST(NotificationConfigTest, TheShippedConfigHasBothDailyReminders) {
  engine::ContentLoader content;
  // The loader has to know the kind before an asset of that type can be asked for.
  NotificationConfig::RegisterKind(content);
  auto config = content.assets().Find<NotificationConfig>("notifications/reminders");
  ASSERT_NE(config, nullptr);
  for (NotiType type : {NotiType::DAILY_12_AM, NotiType::DAILY_9_PM}) {
    const NotiData* d = config->FindByType(type);
    // Fatal, because the checks below read through the pointer. Empty title, content or channel
    // would load without complaint from the type lookup, so they are checked one by one.
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->title.empty());
    EXPECT_FALSE(d->content.empty());
    EXPECT_FALSE(d->channelID.empty());
  }
}

// Each text is written as the same asset, loaded, and must throw an error naming both the file and
// the place in it. Entry indexes count from 0: in the row with two entries the first is valid and
// the missing type is reported at dataList[1].
TEST(NotificationConfigTest, ABadFileIsRefusedNamingTheEntryAndField) {
  struct Case {
    const char* text;
    // Matched as a part of the message, so a row may stop early, as "expected one of NONE" does
    // before the other type names.
    const char* error;
  };
  // The integer rows sit at the edges of the 32-bit range: 2147483648 is one more than the largest
  // value, 2147483647. A quoted "1" and the fraction 1.5 are refused as well, not converted.
  const Case cases[] = {
      {R"({"dataList": [{"notiType": "DAILY_12_AM", "titel": "x"}]})", "dataList[0].titel: unknown field"},
      {R"({"dataList": [{"notiType": "DAILY_1_PM"}]})", "dataList[0].notiType: expected one of NONE"},
      {R"({"dataList": [{"notiType": "NONE"}, {"title": "x"}]})", "dataList[1].notiType: missing"},
      {R"({"dataList": [{"notiType": "NONE", "explicitID": "1"}]})",
       "dataList[0].explicitID: expected a 32-bit"},
      // Past the range either way, never wrapped (a 64-bit read makes the first -1).
      {R"({"dataList": [{"notiType": "NONE", "explicitID": 18446744073709551615}]})",
       "dataList[0].explicitID: expected a 32-bit"},
      {R"({"dataList": [{"notiType": "NONE", "explicitID": 2147483648}]})",
       "dataList[0].explicitID: expected a 32-bit"},
      {R"({"dataList": [{"notiType": "NONE", "explicitID": 1.5}]})",
       "dataList[0].explicitID: expected a 32-bit"},
      {R"({"dataList": [{"notiType": "NONE", "virationPattern": [0, "a"]}]})",
       "dataList[0].virationPattern[1]: expected an integer"},
      {R"({"dataList": {}})", "dataList: expected a list"},
      {R"({"list": []})", "list: unknown field"},
      {R"([1, 2)", "not valid JSON"},
  };
  engine::testing::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "notifications");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader reads the file. Opening it again truncates the text of the previous case.
    std::ofstream(folder.path() / "notifications" / "bad.json") << c.text;
    // A new loader for each case, so nothing loaded for an earlier text can answer for this one.
    engine::ContentLoader content(folder.path().string());
    NotificationConfig::RegisterKind(content);
    try {
      // Require reports a bad asset by throwing. Returning normally is recorded as a failure, and
      // the loop goes on with the next text.
      content.assets().Require(typeid(NotificationConfig), "notifications/bad");
      ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("notifications/bad.json"), std::string::npos) << e.what();
    }
  }
  // Find, unlike Require above, answers null for a name it cannot serve, whether the file is
  // absent or the name climbs out of its folder.
  engine::ContentLoader content(folder.path().string());
  NotificationConfig::RegisterKind(content);
  engine::LogCapture capture;
  EXPECT_EQ(content.assets().Find<NotificationConfig>("notifications/../scenes/game"), nullptr)
      << "a name that leaves the folder";
  EXPECT_EQ(content.assets().Find<NotificationConfig>("notifications/missing"), nullptr);
}

}  // namespace
}  // namespace game::testing
