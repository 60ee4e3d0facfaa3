// The engine log: two levels, information and error, written through spdlog.
// Tests install a LogCapture to read back what was written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

namespace log {
void Info(std::string_view text);
void Error(std::string_view text);

template <typename... A>
void Info(fmt::format_string<A...> f, A&&... args) {
  Info(std::string_view(fmt::format(f, std::forward<A>(args)...)));
}
template <typename... A>
void Error(fmt::format_string<A...> f, A&&... args) {
  Error(std::string_view(fmt::format(f, std::forward<A>(args)...)));
}

// Silences the console output (benchmarks, bots) or restores it.
void SetConsoleEnabled(bool enabled);
bool ConsoleEnabled();

// Silences the console while it lives and then restores what it found, so
// that a quiet stretch inside another one stays quiet.
class QuietConsole {
 public:
  QuietConsole() : was_(ConsoleEnabled()) { SetConsoleEnabled(false); }
  ~QuietConsole() { SetConsoleEnabled(was_); }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

 private:
  bool was_;
};
}  // namespace log

// Collects every log line written while it lives. Captures nest; the newest
// one receives the lines. The console still gets them unless silenced.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  std::vector<std::string> errors() const;
  std::vector<std::string> infos() const;
  bool Contains(std::string_view fragment) const;
  void Clear() { entries_.clear(); }

 private:
  friend void log::Info(std::string_view);
  friend void log::Error(std::string_view);
  std::vector<LogEntry> entries_;
  LogCapture* previous_ = nullptr;
};

}  // namespace engine
