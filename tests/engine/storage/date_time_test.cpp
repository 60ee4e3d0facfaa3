/*
 * Checks DateTime's strict round-trip text, its general text, its tick count, its arithmetic and
 * its clocks. A value holds wall-clock fields with a kind and an offset: the field getters, Ticks
 * and the texts go by the wall clock, while comparison and subtraction go by the moment in UTC.
 * Many cases therefore pair a local value with a UTC one.
 */
#include "engine/storage/date_time.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DateTimeTest, RoundTripTextsParseToTheirFieldsAndBack) {
  struct Case {
    const char* text;
    DateTimeKind kind;
    // Signed as a whole: "-05:30" is -(5 * 60 + 30) = -330, not -300 + 30.
    int offsetMinutes;
    int year, month, day, hour, minute, second, fraction;
  };
  const Case cases[] = {
      {"2026-12-23T16:53:01.1234567+01:00", DateTimeKind::Local, 60, 2026, 12, 23, 16, 53, 1, 1234567},
      {"2024-02-29T00:00:00.0000001-05:30", DateTimeKind::Local, -330, 2024, 2, 29, 0, 0, 0, 1},
      {"2000-01-01T12:00:00.0000000+00:00", DateTimeKind::Local, 0, 2000, 1, 1, 12, 0, 0, 0},
      {"2026-06-30T23:59:59.9999999Z", DateTimeKind::Utc, 0, 2026, 6, 30, 23, 59, 59, 9999999},
      {"1999-03-04T05:06:07.0800000", DateTimeKind::Unspecified, 0, 1999, 3, 4, 5, 6, 7, 800000},
      {"0001-01-01T00:00:00.0000000", DateTimeKind::Unspecified, 0, 1, 1, 1, 0, 0, 0, 0},
      {"9999-12-31T23:59:59.9999999Z", DateTimeKind::Utc, 0, 9999, 12, 31, 23, 59, 59, 9999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto t = DateTime::TryParseRoundTrip(c.text);
    // Must stop the test on failure, because t is dereferenced from here on.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Kind(), c.kind);
    EXPECT_EQ(t->OffsetMinutes(), c.offsetMinutes);
    EXPECT_EQ(t->Year(), c.year);
    EXPECT_EQ(t->Month(), c.month);
    EXPECT_EQ(t->Day(), c.day);
    EXPECT_EQ(t->Hour(), c.hour);
    EXPECT_EQ(t->Minute(), c.minute);
    EXPECT_EQ(t->Second(), c.second);
    // The seven digits are a count of ticks, so ".0800000" is 800000 and ".0000001" is 1.
    EXPECT_EQ(t->FractionTicks(), c.fraction);
    // Printing must give the very same text. "+00:00" therefore stays a local time with offset 0
    // and does not turn into "Z".
    EXPECT_EQ(t->ToRoundTripString(), c.text);
  }
}

TEST(DateTimeTest, TextsOfAnyOtherFormAreRejected) {
  // Every field has a fixed width, and the date must exist: 29 February is refused for 2026 but
  // read for 2024 above. The last text is exactly as long as a valid one, with a digit missing in
  // the month and one too many in the fraction, so checking the length alone would let it through.
  for (const char* text : {
           "",
           "2026-12-23",
           "2026-12-23T16:53:01",
           "2026-12-23T16:53:01Z",
           "2026-12-23T16:53:01.123+01:00",
           "2026-12-23T16:53:01.12345678",
           "2026-12-23 16:53:01.1234567",
           "2026-12-23T16:53:01.1234567z",
           "2026-12-23T16:53:01.1234567+0100",
           "2026-12-23T16:53:01.1234567+01",
           "2026-12-23T16:53:01.1234567+01:00 ",
           "2026-12-23T16:53:01.1234567+15:00",
           "2026-12-23T16:53:01.1234567+01:60",
           "2026-12-23T16:53:01.1234567Z+01:00",
           "2026-02-29T16:53:01.1234567",
           "2026-13-01T16:53:01.1234567",
           "2026-12-00T16:53:01.1234567",
           "2026-12-23T24:00:00.0000000",
           "2026-12-23T16:60:01.1234567",
           "2026-12-23T16:53:60.1234567",
           "0000-12-23T16:53:01.1234567",
           "+026-12-23T16:53:01.1234567",
           "2026-1-23T16:53:01.12345678",
       }) {
    EXPECT_FALSE(DateTime::TryParseRoundTrip(text)) << text;
  }
}

TEST(DateTimeTest, TicksCountFromYearOne) {
  // The Unix epoch as counted by the round-trip format's own tick scale.
  EXPECT_EQ(DateTime::FromParts(1970, 1, 1)->Ticks(), 621'355'968'000'000'000);
  // The largest value is the last tick of the year 9999 itself, not the one after it.
  EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59, 9999999)->Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ(DateTime::Min().Ticks(), 0);
  EXPECT_EQ(DateTime().ToRoundTripString(), "0001-01-01T00:00:00.0000000");
}

TEST(DateTimeTest, MomentsCompareAndSubtractAsInstants) {
  const auto local = *DateTime::TryParseRoundTrip("2026-12-23T16:53:00.0000000+01:00");
  const auto utc = *DateTime::TryParseRoundTrip("2026-12-23T15:53:00.0000000Z");
  // 16:53 at +01:00 is 15:53 in UTC, so the two are equal despite different fields and kinds.
  EXPECT_EQ(local, utc);
  EXPECT_LT(utc, local + std::chrono::seconds(1));
  EXPECT_GT(local, DateTime::Min());

  const DateTime later = local + std::chrono::seconds(90);
  // Adding moves the wall clock and keeps the offset: 16:53:00 plus 90 seconds is 16:54:30, still
  // at +01:00.
  EXPECT_EQ(later.ToRoundTripString(), "2026-12-23T16:54:30.0000000+01:00");
  using Minutes = std::chrono::duration<double, std::ratio<60>>;
  // later is 90 seconds after the moment utc names, which makes 1.5 minutes. Subtracting the wall
  // clocks instead would give 61.5.
  EXPECT_DOUBLE_EQ(Minutes(later - utc).count(), 1.5);
  EXPECT_DOUBLE_EQ(Minutes(utc - later).count(), -1.5);

  // Across the year end and February.
  EXPECT_EQ((local + std::chrono::hours(24 * 68)).ToRoundTripString(), "2027-03-01T16:53:00.0000000+01:00");
  // No 29 February lies in between, so 365 days back is 23 December 2025.
  EXPECT_EQ((local - std::chrono::hours(24 * 365)).Year(), 2025);
}

TEST(DateTimeTest, ArithmeticSaturatesAtTheEndsOfTheRange) {
  const DateTime t = *DateTime::FromParts(2026, 1, 1);
  // Some 3000 years before 2026 lies before year one, so the result stops at tick 0 instead of
  // going negative.
  EXPECT_EQ((t - std::chrono::hours(24 * 365 * 3000)).Ticks(), 0);
  EXPECT_EQ((t + std::chrono::hours(24 * 365 * 9000)).Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ((t + DateTime::Duration::max()).Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ((t - DateTime::Duration::max()).Ticks(), 0);
  // In a signed integer count the smallest value has no positive counterpart, so this subtraction
  // cannot be done by adding the negated duration.
  EXPECT_EQ((t - DateTime::Duration::min()).Ticks(), DateTime::kMaxTicks);
}

TEST(DateTimeTest, NowIsLocalWithAnOffsetAndTheSameMomentAsUtcNow) {
  const DateTime local = DateTime::Now();
  const DateTime utc = DateTime::UtcNow();
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
  // Ticks counts the wall clock and UtcTicks the moment, so they differ by exactly the offset,
  // whatever zone the machine is in.
  EXPECT_EQ(local.Ticks() - local.UtcTicks(), local.OffsetMinutes() * DateTime::kTicksPerMinute);
  // Read one after the other, the two clocks agree to well within a minute.
  EXPECT_LT(std::abs((utc - local).count()), DateTime::kTicksPerMinute);
  EXPECT_GT(utc.Year(), 2020);
}

TEST(DateTimeTest, NowFollowsTheTimeZone) {
  const char* previous = std::getenv("TZ");
  // Copied, because the pointer from getenv need not stay valid once setenv changes the variable.
  const std::string saved = previous ? previous : "";
  // POSIX writes the offset as what must be added to local time to reach UTC, so the minus sign
  // means east: this zone is 330 minutes ahead.
  setenv("TZ", "XYZ-05:30", 1);
  tzset();
  // Both clocks are read while the test zone is set, and the checks wait until the old zone is
  // back.
  const DateTime now = DateTime::Now();
  const DateTime utc = DateTime::UtcNow();
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    // A variable that was not set has to be removed again; setting it to the empty text in saved
    // would be a different state.
    unsetenv("TZ");
  }
  tzset();
  EXPECT_EQ(now.OffsetMinutes(), 330);
  EXPECT_TRUE(now.ToRoundTripString().ends_with("+05:30"));
  // The wall clock is ahead of UTC by the offset, and the moment is still now.
  EXPECT_LT(std::abs((utc - now).count()), DateTime::kTicksPerMinute);
}

TEST(DateTimeTest, GeneralFormReadsAsPeopleWriteItAndBack) {
  struct Case {
    const char* text;
    int hour;  // -1: refused
  };
  // 12 AM is hour 0 and 12 PM is hour 12. Without AM or PM the hour runs on 24 hours, so 16 is
  // fine there while "13 PM" is refused. Seconds are required and nothing may follow the text.
  const Case cases[] = {
      {"12/23/2026 4:53:01 PM", 16}, {"12/23/2026 12:05:00 AM", 0},  {"12/23/2026 12:05:00 PM", 12},
      {"12/23/2026 16:53:01", 16},   {"2/30/2026 1:00:00 AM", -1},   {"12/23/2026 13:00:00 PM", -1},
      {"12/23/2026 4:53 PM", -1},    {"12/23/2026 4:53:01 PMX", -1}, {"", -1},
  };
  for (const Case& c : cases) {
    const auto t = DateTime::TryParseGeneral(c.text);
    ASSERT_EQ(t.has_value(), c.hour >= 0) << c.text;
    if (t) {
      EXPECT_EQ(t->Hour(), c.hour) << c.text;
    }
  }
  const DateTime t = *DateTime::FromParts(2026, 3, 4, 0, 7, 9);
  // Hour 0 is written as 12 AM. Month, day and hour have no leading zero, but minute and second
  // do.
  EXPECT_EQ(t.ToGeneralString(), "3/4/2026 12:07:09 AM");
  // Equality holds because t has no fraction, which this text does not show.
  EXPECT_EQ(*DateTime::TryParseGeneral(t.ToGeneralString()), t);
}

}  // namespace
}  // namespace engine
