/*
 * Converts between tick counts, calendar fields and text. A value is a wall-clock tick count with
 * a kind and an offset; std::chrono does the calendar work on whole days, and the time of day
 * comes from plain division. Both parsers split the text into numbers and hand them to FromParts,
 * which refuses impossible dates and times. The constructor clamps instead of refusing, and the
 * shift operators rely on that to saturate.
 */
#include "engine/storage/date_time.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <ostream>

#include <fmt/format.h>

namespace engine {
namespace {

using namespace std::chrono;

// 0001-01-01 as a day count of the system clock's calendar.
constexpr sys_days kDayZero = sys_days{year{1} / January / 1};
// 1970-01-01 00:00 in ticks.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

std::int64_t ClampTicks(std::int64_t ticks) {
  return std::clamp<std::int64_t>(ticks, 0, DateTime::kMaxTicks);
}

// The division drops the time of day: 864'000'000'000 ticks are one day and give 0001-01-02. It
// truncates toward zero, so it relies on ticks not being negative, which the constructor's clamp
// ensures.
year_month_day CivilDate(std::int64_t ticks) {
  return year_month_day{kDayZero + days{ticks / DateTime::kTicksPerDay}};
}

// The system clock counts from 1970, so the ticks from year 1 up to then are added.
std::int64_t UtcTicksNow() {
  return kUnixEpochTicks + duration_cast<DateTime::Duration>(system_clock::now().time_since_epoch()).count();
}

// Reads exactly `width` decimal digits at `pos`; empty when any is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t width) {
  if (pos + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    // Signs and spaces are refused too, so "+1" or " 7" does not pass as a two-digit field.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool CharAt(std::string_view text, std::size_t pos, char c) {
  return pos < text.size() && text[pos] == c;
}

}  // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind, int offsetMinutes)
    : ticks_(ClampTicks(ticks)),
      kind_(kind),
      offsetMinutes_(kind == DateTimeKind::Local
                         ? std::clamp(offsetMinutes, -kMaxOffsetMinutes, kMaxOffsetMinutes)
                         : 0) {}

std::optional<DateTime> DateTime::FromParts(int y, int mo, int d, int h, int mi, int s, int fractionTicks,
                                            DateTimeKind kind, int offsetMinutes) {
  // Checked before the chrono types are built, because those need not preserve a month or day
  // above 255.
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // Catches days the month lacks: 30 February passes the range checks above and is refused here.
  if (!date.ok()) return std::nullopt;
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  if (fractionTicks < 0 || fractionTicks >= kTicksPerSecond) return std::nullopt;
  if (offsetMinutes < -kMaxOffsetMinutes || offsetMinutes > kMaxOffsetMinutes) return std::nullopt;
  const std::int64_t dayCount = (sys_days{date} - kDayZero).count();
  // For 0001-01-02 01:00:01 this is 1 day and 3601 seconds: 864'000'000'000 + 36'010'000'000
  // ticks.
  const std::int64_t ticks =
      dayCount * kTicksPerDay + ((h * 60LL + mi) * 60 + s) * kTicksPerSecond + fractionTicks;
  return DateTime(ticks, kind, offsetMinutes);
}

DateTime DateTime::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC, daylight saving included: one hour ahead gives 3600 / 60
  // = 60. Adding the offset to the UTC ticks, rather than using the fields of `local`, keeps the
  // fraction of the second.
  const int offset = static_cast<int>(local.tm_gmtoff / 60);
  return DateTime(UtcTicksNow() + offset * kTicksPerMinute, DateTimeKind::Local, offset);
}

DateTime DateTime::UtcNow() {
  return DateTime(UtcTicksNow(), DateTimeKind::Utc);
}

int DateTime::Year() const {
  return static_cast<int>(CivilDate(ticks_).year());
}
int DateTime::Month() const {
  return static_cast<int>(static_cast<unsigned>(CivilDate(ticks_).month()));
}
int DateTime::Day() const {
  return static_cast<int>(static_cast<unsigned>(CivilDate(ticks_).day()));
}

DateTime operator+(const DateTime& t, DateTime::Duration d) {
  std::int64_t sum = 0;
  // Only overflow of the 64-bit sum is handled here; a sum that fits but lies below 0 or above
  // kMaxTicks is clamped by the constructor below, as is the int64 maximum.
  if (__builtin_add_overflow(t.ticks_, d.count(), &sum)) {
    sum = d.count() > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
  }
  return DateTime(sum, t.kind_, t.offsetMinutes_);
}

DateTime operator-(const DateTime& t, DateTime::Duration d) {
  // The smallest count has no positive counterpart, so negating it would overflow; it is answered
  // before the addition.
  if (d.count() == std::numeric_limits<std::int64_t>::min()) return DateTime::Max();
  return t + DateTime::Duration(-d.count());
}

std::string DateTime::ToRoundTripString() const {
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", Year(), Month(), Day(), Hour(),
                                 Minute(), Second(), FractionTicks());
  switch (kind_) {
    case DateTimeKind::Utc:
      text += 'Z';
      break;
    case DateTimeKind::Local: {
      // The sign is written separately: -90 becomes "-01:30", while dividing the negative number
      // would put a minus in both parts.
      const int magnitude = offsetMinutes_ < 0 ? -offsetMinutes_ : offsetMinutes_;
      text += fmt::format("{}{:02}:{:02}", offsetMinutes_ < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
      break;
    }
    case DateTimeKind::Unspecified:
      break;
  }
  return text;
}

std::optional<DateTime> DateTime::TryParseRoundTrip(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss.fffffff is 27 characters.
  constexpr std::size_t kBaseLength = 27;
  if (text.size() < kBaseLength) return std::nullopt;
  const auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
  const auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
  const auto f = Digits(text, 20, 7);
  if (!y || !mo || !d || !h || !mi || !s || !f) return std::nullopt;
  if (!CharAt(text, 4, '-') || !CharAt(text, 7, '-') || !CharAt(text, 10, 'T') || !CharAt(text, 13, ':') ||
      !CharAt(text, 16, ':') || !CharAt(text, 19, '.')) {
    return std::nullopt;
  }

  const std::string_view suffix = text.substr(kBaseLength);
  DateTimeKind kind = DateTimeKind::Unspecified;
  int offset = 0;
  if (suffix == "Z") {
    kind = DateTimeKind::Utc;
  } else if (!suffix.empty()) {
    // ±HH:MM
    const auto oh = Digits(suffix, 1, 2), om = Digits(suffix, 4, 2);
    // Digits and CharAt check bounds, so a short suffix can be read before its size is tested.
    // Minutes are limited here because FromParts sees only the total and would accept "+01:75" as
    // 135. Totals beyond 14:00 are left for FromParts to refuse.
    if (suffix.size() != 6 || (suffix[0] != '+' && suffix[0] != '-') || !CharAt(suffix, 3, ':') || !oh ||
        !om || *om > 59) {
      return std::nullopt;
    }
    kind = DateTimeKind::Local;
    // The sign covers the minutes as well: "-05:30" gives -(5 * 60 + 30) = -330.
    offset = (suffix[0] == '-' ? -1 : 1) * (*oh * 60 + *om);
  }
  return FromParts(*y, *mo, *d, *h, *mi, *s, *f, kind, offset);
}

std::string DateTime::ToGeneralString() const {
  // Midnight and noon both show as 12, since 0 % 12 and 12 % 12 are 0; hour 16 shows as 4.
  const int h12 = Hour() % 12 == 0 ? 12 : Hour() % 12;
  return fmt::format("{}/{}/{} {}:{:02}:{:02} {}", Month(), Day(), Year(), h12, Minute(), Second(),
                     Hour() < 12 ? "AM" : "PM");
}

std::optional<DateTime> DateTime::TryParseGeneral(std::string_view text) {
  // Fields of one to four digits separated by the expected characters.
  std::size_t pos = 0;
  // Takes the digits at `pos`, up to maxWidth, and moves past them. A longer run fails at the next
  // step: "123/" is read as 12, and then '3' stands where '/' is expected.
  auto number = [&](std::size_t maxWidth) -> std::optional<int> {
    std::size_t width = 0;
    while (pos + width < text.size() && width < maxWidth && text[pos + width] >= '0' &&
           text[pos + width] <= '9')
      ++width;
    if (width == 0) return std::nullopt;
    auto value = Digits(text, pos, width);
    pos += width;
    return value;
  };
  auto expect = [&](char c) {
    if (!CharAt(text, pos, c)) return false;
    ++pos;
    return true;
  };
  const auto mo = number(2);
  if (!mo || !expect('/')) return std::nullopt;
  const auto d = number(2);
  if (!d || !expect('/')) return std::nullopt;
  const auto y = number(4);
  if (!y || !expect(' ')) return std::nullopt;
  auto h = number(2);
  if (!h || !expect(':')) return std::nullopt;
  const auto mi = number(2);
  if (!mi || !expect(':')) return std::nullopt;
  const auto s = number(2);
  if (!s) return std::nullopt;
  const std::string_view rest = text.substr(pos);
  if (rest == " AM" || rest == " PM") {
    if (*h < 1 || *h > 12) return std::nullopt;
    // 12 AM becomes 0, 12 PM becomes 0 + 12 = 12 and 4 PM becomes 16. With no suffix the hour
    // stays as read, and FromParts limits it to 0 to 23.
    h = *h % 12 + (rest == " PM" ? 12 : 0);
  } else if (!rest.empty()) {
    return std::nullopt;
  }
  return FromParts(*y, *mo, *d, *h, *mi, *s);
}

std::ostream& operator<<(std::ostream& out, const DateTime& t) {
  return out << t.ToRoundTripString();
}

}  // namespace engine
