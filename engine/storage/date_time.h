// A calendar date and time with 100 ns resolution, counted from 0001-01-01
// 00:00 in the proleptic Gregorian calendar, as stored in the save store.
// Local times carry their offset from UTC so that the stored text says which
// moment was meant.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>

namespace engine {

enum class DateTimeKind { Utc, Local, Unspecified };

class DateTime {
 public:
  // One tick is 100 ns.
  using Duration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr std::int64_t kTicksPerDay = 24 * 60 * kTicksPerMinute;
  // 9999-12-31 23:59:59.9999999, the last representable moment.
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
  // Offsets beyond ±14:00 do not exist on any clock.
  static constexpr int kMaxOffsetMinutes = 14 * 60;

  // The minimum date-time (0001-01-01 00:00, unspecified kind).
  DateTime() = default;
  // Ticks are clamped to [0, kMaxTicks]; the offset is kept for local times
  // only (clamped to ±14:00) and is 0 otherwise.
  explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified, int offsetMinutes = 0);

  // Empty when a field is out of range (month 13, 30 February, hour 24, ...).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int fractionTicks = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified,
                                           int offsetMinutes = 0);

  static DateTime Now();     // local wall-clock time with the current offset
  static DateTime UtcNow();  // UTC
  static DateTime Min() { return DateTime(); }
  static DateTime Max() { return DateTime(kMaxTicks); }

  // Wall-clock ticks: for a local time, the time shown on the local clock.
  std::int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int OffsetMinutes() const { return offsetMinutes_; }
  // The same moment in UTC ticks; unspecified times are taken at face value.
  std::int64_t UtcTicks() const { return ticks_ - offsetMinutes_ * kTicksPerMinute; }

  int Year() const;
  int Month() const;  // 1 to 12
  int Day() const;    // 1 to 31
  int Hour() const { return static_cast<int>(TimeOfDayTicks() / (60 * kTicksPerMinute)); }
  int Minute() const { return static_cast<int>(TimeOfDayTicks() / kTicksPerMinute % 60); }
  int Second() const { return static_cast<int>(TimeOfDayTicks() / kTicksPerSecond % 60); }
  int FractionTicks() const { return static_cast<int>(ticks_ % kTicksPerSecond); }

  // Moments compare and subtract as instants (UtcTicks), so a local time and
  // the same moment in UTC are equal.
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.UtcTicks() == b.UtcTicks(); }
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return a.UtcTicks() <=> b.UtcTicks();
  }
  friend Duration operator-(const DateTime& a, const DateTime& b) {
    return Duration(a.UtcTicks() - b.UtcTicks());
  }

  // Shifts the wall-clock time; kind and offset stay. Saturates at Min/Max.
  friend DateTime operator+(const DateTime& t, Duration d);
  friend DateTime operator-(const DateTime& t, Duration d);

  // Round-trip text: "2026-12-23T16:53:01.1234567+01:00" for local times,
  // "...Z" for UTC and no suffix for unspecified ones.
  std::string ToRoundTripString() const;
  // Accepts exactly the three forms written by ToRoundTripString.
  static std::optional<DateTime> TryParseRoundTrip(std::string_view text);

  // The general text form that people read: "12/23/2026 4:53:01 PM" (month,
  // day, year; 12-hour clock; no offset).
  std::string ToGeneralString() const;
  // Reads that form, and the 24-hour "12/23/2026 16:53:01", as an unspecified
  // time.
  static std::optional<DateTime> TryParseGeneral(std::string_view text);

 private:
  std::int64_t TimeOfDayTicks() const { return ticks_ % kTicksPerDay; }

  std::int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
  int offsetMinutes_ = 0;
};

std::ostream& operator<<(std::ostream& out, const DateTime& t);

}  // namespace engine
