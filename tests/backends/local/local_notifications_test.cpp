// The local notification stand-in (the queue file in the data folder, what
// comes due while the game is closed or running, opened from a reminder) and
// the zone rules read from the system's zone database.
#include "backends/local/local_notifications.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backends/headless/scripted_services.h"
#include "backends/local/tzdb_time_zone.h"
#include "engine/log/log.h"
#include "tests/engine/storage/temp_folder.h"

namespace backends::local {
namespace {

using engine::DateTime;

// A moment in July 2026 at a fixed offset of 120 minutes, so At(30, 12) is written as
// 2026-07-30T12:00 with +02:00. The parts have to be valid, as the result is dereferenced
// unchecked.
DateTime At(int day, int hour, int minute = 0) {
  return *DateTime::FromParts(2026, 7, day, hour, minute, 0, 0, engine::DateTimeKind::Local, 120);
}

game::LocalNotification Reminder(const std::string& title, DateTime when) {
  return {title, "body", "reminders", when, "small", "large", std::nullopt};
}

// Folder, world and clock outlive the queues made in a test. A second LocalNotifications on the
// same file therefore stands for the next run of the game.
class LocalNotificationsTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder.path() / LocalNotifications::kFileName; }
  // Reads the file anew at each call, so it shows what is on disk at that moment and not the
  // queue's memory. A missing file makes the parse throw.
  nlohmann::json Saved() const {
    std::ifstream in(File());
    return nlohmann::json::parse(in);
  }
  std::vector<std::string> Titles(const std::vector<LocalNotifications::Entry>& list) const {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.notification.title);
    return out;
  }

  engine::testing::TempFolder folder;
  engine::World world;
  headless::SteppableClock clock{At(30, 10)};
};

TEST_F(LocalNotificationsTest, TheQueueIsWrittenAfterTheFrameAndReadBackByTheNextRun) {
  {
    // The block ends this queue's life before the next one opens the file, as closing the game
    // would.
    LocalNotifications queue(world, clock, File(), false);
    // Two reminder kinds on one channel register it once, with the last texts.
    queue.Initialize({{"reminders", "Reminders", "Daily"}, {"reminders", "Reminders", "Twice a day"}});
    const int first = queue.Schedule(Reminder("noon", At(30, 12)));
    const int second = queue.Schedule(Reminder("evening", At(30, 21)));
    EXPECT_NE(first, second);
    EXPECT_FALSE(std::filesystem::exists(File())) << "not before the frame ends";
    world.Step(0.1f);
    const nlohmann::json saved = Saved();
    ASSERT_EQ(saved["pending"].size(), 2u);
    EXPECT_EQ(saved["pending"][0]["title"], "noon");
    EXPECT_EQ(saved["pending"][0]["deliveryTime"], "2026-07-30T12:00:00.0000000+02:00");
    ASSERT_EQ(saved["channels"].size(), 1u);
    EXPECT_EQ(saved["channels"][0]["id"], "reminders");
    EXPECT_EQ(saved["channels"][0]["description"], "Twice a day");
    // No frame follows this cancellation, so only the queue's destruction can carry it to the
    // file. The next run finds the evening reminder alone, which proves that it did.
    queue.CancelPending(first);
  }
  LocalNotifications next(world, clock, File(), false);
  EXPECT_EQ(Titles(next.pending()), std::vector<std::string>{"evening"}) << "written when it went";
  ASSERT_EQ(next.channels().size(), 1u);
  const int third = next.Schedule(Reminder("later", At(31, 12)));
  // The counter is kept across runs: the new id is larger than that of the reminder still waiting
  // from the first run.
  EXPECT_GT(third, next.pending()[0].id) << "identifiers are not reused";
  next.CancelAllPending();
  EXPECT_TRUE(next.pending().empty());
}

TEST_F(LocalNotificationsTest, WhatCameDueWhileClosedIsOnDisplayAndOpeningFromItClearsIt) {
  {
    LocalNotifications queue(world, clock, File(), false);
    queue.Schedule(Reminder("noon", At(30, 12)));
    queue.Schedule(Reminder("evening", At(30, 21)));
  }
  // Time passes while no queue exists. At 13:00 the noon reminder is overdue and the evening one
  // is not, so the next queue has to sort them while loading.
  clock.Set(At(30, 13));
  // The last argument says that this run was started from a notification, which
  // OpenedFromNotification reports back.
  LocalNotifications next(world, clock, File(), true);
  EXPECT_EQ(Titles(next.displayed()), std::vector<std::string>{"noon"});
  EXPECT_EQ(Titles(next.pending()), std::vector<std::string>{"evening"});
  EXPECT_TRUE(next.OpenedFromNotification());
  next.ClearDisplayed();
  EXPECT_TRUE(next.displayed().empty());
  // Writes at once, without waiting for the end of a frame, so the file can be checked straight
  // away.
  next.Flush();
  EXPECT_TRUE(Saved()["displayed"].empty());
}

TEST_F(LocalNotificationsTest, ADueReminderGoesToThePresenterWhileTheGameRuns) {
  LocalNotifications queue(world, clock, File(), false);
  std::vector<std::string> shown;
  queue.SetPresenter([&](const game::LocalNotification& n) { shown.push_back(n.title); });
  // Queued out of order, evening before noon, so the order seen by the presenter has to come from
  // the delivery times.
  queue.Schedule(Reminder("evening", At(30, 21)));
  queue.Schedule(Reminder("noon", At(30, 12)));
  queue.Schedule(Reminder("tomorrow", At(31, 12)));
  // Long enough for one look at the queue, but the clock still says 10:00 and nothing is due.
  world.Step(1.1f);
  EXPECT_TRUE(shown.empty());
  clock.Set(At(30, 21, 30));
  world.Step(0.5f);
  EXPECT_TRUE(shown.empty()) << "looked for once a second";
  // With the half second before it, 1.1 s have passed since the last step that looked, so the
  // queue looks again and finds both reminders of the day due at 21:30.
  world.Step(0.6f);
  EXPECT_EQ(shown, (std::vector<std::string>{"noon", "evening"})) << "in order of time";
  EXPECT_EQ(Titles(queue.displayed()), (std::vector<std::string>{"noon", "evening"}));
  EXPECT_EQ(Titles(queue.pending()), std::vector<std::string>{"tomorrow"});
}

// The three texts break at different depths: JSON cut short, an array where an object belongs, and
// an entry that has an id but none of its other fields. Each has to give exactly one error.
TEST_F(LocalNotificationsTest, ABrokenQueueFileIsLoggedAndTheQueueStartsEmpty) {
  for (const char* text :
       {"{", "[]", R"({"nextId": 1, "channels": [], "pending": [{"id": 1}], "displayed": []})"}) {
    SCOPED_TRACE(text);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // queue reads it. Opening it also empties the file left by the previous round.
    std::ofstream(File()) << text;
    // Has to exist before the queue, which reads the file and logs in its constructor.
    engine::LogCapture capture;
    LocalNotifications queue(world, clock, File(), false);
    EXPECT_TRUE(queue.pending().empty());
    EXPECT_EQ(capture.errors().size(), 1u);
  }
}

// Ids are positive 32-bit numbers, never wrapped: a stored id past the range
// is refused like any broken field, and the counter at the largest id starts
// again at 1, past the ids still queued.
TEST_F(LocalNotificationsTest, IdsNeverOverflow) {
  // Builds a queue file with one entry per id in the comma-separated list. Numbers are passed as
  // text so that values too large for an int can be written as well.
  const auto queueWith = [](const std::string& nextId, const std::string& ids) {
    std::string pending;
    for (size_t start = 0; start < ids.size();) {
      // The last id has no comma after it; find then gives npos, which min turns into the end of
      // the text. For "1,2" the pieces are [0, 1) and [2, 3), and start = 4 ends the loop.
      const size_t end = std::min(ids.find(',', start), ids.size());
      pending +=
          std::string(pending.empty() ? "" : ",") + R"({"id": )" + ids.substr(start, end - start) +
          R"(, "title": "t", "body": "b", "group": "g", "deliveryTime": "2026-07-31T12:00:00.0000000+02:00",)" +
          R"( "smallIcon": "s", "largeIcon": "l"})";
      start = end + 1;
    }
    return R"({"nextId": )" + nextId + R"(, "channels": [], "pending": [)" + pending +
           R"(], "displayed": []})";
  };
  {
    std::ofstream(File()) << queueWith("2147483646", "1,2");
    LocalNotifications queue(world, clock, File(), false);
    EXPECT_EQ(queue.Schedule(Reminder("a", At(31, 9))), 2147483646);
    // The largest 32-bit id is still handed out. The counter then starts again at 1, passes 1 and
    // 2 and gives 3, which leaves 4 as the next id in the file.
    EXPECT_EQ(queue.Schedule(Reminder("b", At(31, 9))), 2147483647);
    EXPECT_EQ(queue.Schedule(Reminder("c", At(31, 9))), 3) << "1 and 2 are still queued";
    world.Step(0.1f);
  }
  EXPECT_EQ(Saved()["nextId"], 4);
  // The largest unsigned 64-bit number, then one above and one below the signed 32-bit range. A
  // cast to int would turn them into other numbers without notice, so the range has to be checked
  // first.
  for (const char* bad : {"18446744073709551615", "2147483648", "-2147483649"}) {
    SCOPED_TRACE(bad);
    std::ofstream(File()) << queueWith("1", bad);
    engine::LogCapture capture;
    LocalNotifications queue(world, clock, File(), false);
    EXPECT_TRUE(queue.pending().empty());
    EXPECT_EQ(capture.errors().size(), 1u);
  }
}

// --- zone rules ----------------------------------------------------------------

TEST(TzdbTimeZoneTest, LocalReadingsAcrossDaylightSavingChanges) {
  const auto berlin = TzdbTimeZone::Named("Europe/Berlin");
  ASSERT_TRUE(berlin.has_value());
  struct Case {
    const char* name;
    int month, day, hour, minute;
    const char* local;  // the moment, as the zone's clocks show it
  };
  const Case cases[] = {
      {"winter", 1, 15, 12, 0, "2026-01-15T12:00:00.0000000+01:00"},
      {"summer", 7, 15, 12, 0, "2026-07-15T12:00:00.0000000+02:00"},
      // 02:30 on 29 March does not exist: the clocks jump from 02:00 to 03:00.
      {"skipped by the change forward", 3, 29, 2, 30, "2026-03-29T03:30:00.0000000+02:00"},
      // 02:30 on 25 October comes twice: the first, still in summer time.
      {"shown twice by the change back", 10, 25, 2, 30, "2026-10-25T02:30:00.0000000+02:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // FromParts gets no kind or offset here: the parts are a bare clock reading, and AtLocal finds
    // the offset that the zone had at that reading.
    const DateTime t = berlin->AtLocal(*DateTime::FromParts(2026, c.month, c.day, c.hour, c.minute));
    EXPECT_EQ(t.ToRoundTripString(), c.local);
    EXPECT_EQ(berlin->ToLocal(t).ToRoundTripString(), c.local) << "and back";
  }
  const DateTime noonUtc = *DateTime::FromParts(2026, 7, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc);
  // Offsets are minutes to add to UTC, so zones west of it are negative: noon UTC is 14:00 in
  // Berlin and 08:00 in New York.
  EXPECT_EQ(berlin->OffsetMinutesAt(noonUtc), 120);
  EXPECT_EQ(TzdbTimeZone::Named("America/New_York")->OffsetMinutesAt(noonUtc), -240);
  EXPECT_FALSE(TzdbTimeZone::Named("Mars/Olympus_Mons").has_value());
}

TEST(TzdbTimeZoneTest, TheDevicesZoneFollowsTz) {
  const char* before = std::getenv("TZ");
  // Copied because setenv may invalidate the text that getenv pointed to.
  const std::string saved = before ? before : "";
  setenv("TZ", "Asia/Tokyo", 1);
  EXPECT_EQ(TzdbTimeZone::Current().name(), "Asia/Tokyo");
  // A leading colon is a form that POSIX allows for TZ; it is not part of the zone's name.
  setenv("TZ", ":America/New_York", 1);
  EXPECT_EQ(TzdbTimeZone::Current().name(), "America/New_York");
  // The environment belongs to the whole process, so later tests would see a changed zone. An
  // unset variable is not the same as an empty one, hence the two branches.
  if (before) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

}  // namespace
}  // namespace backends::local
