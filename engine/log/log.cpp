/*
 * Sends each line to the newest capture, if one is installed, and to a coloured stderr logger
 * unless the console is off. The two outputs are independent, so captures keep filling while the
 * console is silent.
 */
#include "engine/log/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

LogCapture* g_capture = nullptr;
bool g_console = true;

spdlog::logger& Logger() {
  // Built once, on the first line that reaches the console, because spdlog refuses to register a
  // second logger under the same name.
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_st("tidyshelf");
    l->set_pattern("[%l] %v");
    return l;
  }();
  return *logger;
}

}  // namespace

namespace log {

void Info(std::string_view text) {
  if (g_capture) g_capture->entries_.push_back({LogLevel::Info, std::string(text)});
  if (g_console) Logger().info(text);
}

void Error(std::string_view text) {
  if (g_capture) g_capture->entries_.push_back({LogLevel::Error, std::string(text)});
  if (g_console) Logger().error(text);
}

void SetConsoleEnabled(bool enabled) {
  g_console = enabled;
}

bool ConsoleEnabled() {
  return g_console;
}

}  // namespace log

LogCapture::LogCapture() : previous_(g_capture) {
  g_capture = this;
}
// Captures must end in the reverse order of their creation, as scoped locals do; otherwise
// g_capture would return to one that is already destroyed.
LogCapture::~LogCapture() {
  g_capture = previous_;
}

std::vector<std::string> LogCapture::errors() const {
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.level == LogLevel::Error) out.push_back(e.text);
  return out;
}

std::vector<std::string> LogCapture::infos() const {
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.level == LogLevel::Info) out.push_back(e.text);
  return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& e : entries_)
    if (e.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
