#include "engine/storage/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

using nlohmann::json;

// nlohmann's messages quote the offending token, which may be megabytes long.
constexpr std::size_t kMaxMessage = 200;

// At most `max` bytes, ending in "..." when cut; never inside a UTF-8 sequence.
std::string Cut(std::string text, std::size_t max = kMaxMessage) {
  if (text.size() <= max) return text;
  // Leaves room for the dots, so `max` must be at least 3. With 200 the cut is at byte 197; if
  // that is a continuation byte, the loop backs up to the start of its sequence, which is then
  // dropped whole.
  std::size_t end = max - 3;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

// The deepest nesting of arrays and objects in JSON text, brackets inside
// strings left out; exact for valid JSON, and for any other text an amount the
// parser refuses anyway.
int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// Appends until `out` passes the budget, then unwinds, leaving brackets open. Each level adds a
// bracket before it recurses, so the budget also bounds the recursion depth.
void AppendShort(const json& j, std::size_t budget, std::string& out) {
  // Strings are cut by bytes before they get here, possibly inside a UTF-8 sequence; the replace
  // handler substitutes the broken part where the default one would throw.
  const auto dump = [](const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); };
  if (out.size() > budget) return;
  switch (j.type()) {
    case json::value_t::string: {
      const std::string& s = j.get_ref<const std::string&>();
      // Takes one byte more than the budget has left, so that a longer string passes it and gets
      // cut later: with budget 10 and 4 bytes written, at most 7 are taken.
      out += dump(json(s.substr(0, budget + 1 - std::min(budget, out.size()))));
      return;
    }
    case json::value_t::array: {
      out += '[';
      bool first = true;
      for (const json& e : j) {
        if (out.size() > budget) return;
        if (!first) out += ',';
        first = false;
        AppendShort(e, budget, out);
      }
      out += ']';
      return;
    }
    case json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, value] : j.items()) {
        if (out.size() > budget) return;
        if (!first) out += ',';
        first = false;
        out += dump(json(key.substr(0, budget)));
        out += ':';
        AppendShort(value, budget, out);
      }
      out += '}';
      return;
    }
    default:
      out += dump(j);
  }
}

}  // namespace

FileText ReadFileText(const std::filesystem::path& path, std::size_t maxBytes) {
  FileText r;
  // Non-blocking, so that opening a pipe with no writer returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    r.missing = errno == ENOENT || errno == ENOTDIR;
    r.error = r.missing ? "not found" : std::string("cannot be opened: ") + std::strerror(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    r.error =
        "too large (" + std::to_string(st.st_size) + " bytes; at most " + std::to_string(maxBytes) + ")";
  } else {
    // The size fstat gave and one byte more, to see a file that grew since;
    // a growing file is read on, up to one byte past the limit.
    r.text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    while (got <= maxBytes) {
      if (got == r.text.size()) r.text.resize(std::min(maxBytes + 1, 2 * r.text.size()));
      const ssize_t n = ::read(fd, r.text.data() + got, r.text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r.error = std::string("cannot be read: ") + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (r.ok() && got > maxBytes) r.error = "too large (more than " + std::to_string(maxBytes) + " bytes)";
    r.text.resize(r.ok() ? got : 0);
  }
  ::close(fd);
  return r;
}

JsonRead ParseJson(std::string_view text, const JsonLimits& limits) {
  JsonRead r;
  if (text.size() > limits.maxBytes) {
    r.error = "too large (" + std::to_string(text.size()) + " bytes; at most " +
              std::to_string(limits.maxBytes) + ")";
    return r;
  }
  // The parser itself does not recurse; the depth limit protects every
  // reader after it, which walks values recursively. It is measured on the
  // text before parsing: nlohmann's parser with a callback scans the whole
  // parent at the end of every object, quadratic in a long list of them.
  const int maxDepth = limits.maxDepth;
  if (NestingDepth(text) > maxDepth) {
    r.value = nullptr;
    r.error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return r;
  }
  try {
    r.value = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // Parse errors, and numbers too large for a double (out_of_range).
    r.value = nullptr;
    r.error = Cut(e.what());
  }
  return r;
}

JsonRead ReadJsonFile(const std::filesystem::path& path, const JsonLimits& limits) {
  FileText file = ReadFileText(path, limits.maxBytes);
  if (!file.ok()) {
    JsonRead r;
    r.error = std::move(file.error);
    // Lets callers tell an absent file from an unreadable one.
    r.missing = file.missing;
    return r;
  }
  return ParseJson(file.text, limits);
}

std::optional<long long> JsonInteger(const json& value, long long min, long long max) {
  // Tested first because is_number_integer is also true for unsigned values. Comparing with `max`
  // as unsigned before the cast keeps 18446744073709551615 from turning into -1.
  if (value.is_number_unsigned()) {
    const auto v = value.get<unsigned long long>();
    if (max >= 0 && v <= static_cast<unsigned long long>(max) && static_cast<long long>(v) >= min)
      return static_cast<long long>(v);
  } else if (value.is_number_integer()) {
    const auto v = value.get<long long>();
    if (v >= min && v <= max) return v;
  }
  // Floating-point numbers such as 5.0 end here too, as do values that are not numbers.
  return std::nullopt;
}

std::string ShortJson(const json& value, std::size_t maxChars) {
  std::string out;
  AppendShort(value, maxChars, out);
  // AppendShort can overshoot the budget, so the final length is enforced here.
  return Cut(std::move(out), maxChars);
}

}  // namespace engine
