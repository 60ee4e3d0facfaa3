/*
 * Tries the possible data folders in a fixed order and returns the first usable one. The variable
 * lookup is passed in, so the choice can be made without the process environment; the shorter
 * overload supplies getenv.
 */
#include "engine/storage/data_folder.h"

#include <cstdlib>

namespace engine {

std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& commandLineValue,
                                 const EnvironmentLookup& environment) {
  if (commandLineValue && !commandLineValue->empty()) return *commandLineValue;
  const auto variable = [&](std::string_view name) -> std::optional<std::filesystem::path> {
    auto value = environment(name);
    if (!value || value->empty()) return std::nullopt;
    return std::filesystem::path(*value);
  };
  if (auto dir = variable("TIDYSHELF_DATA_DIR")) return *dir;
  // A relative value falls through: XDG_DATA_HOME "data" with HOME "/home/u" gives
  // /home/u/.local/share/tidyshelf.
  if (auto xdg = variable("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "tidyshelf";
  if (auto home = variable("HOME")) return *home / ".local" / "share" / "tidyshelf";
  return "tidyshelf-data";
}

std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& commandLineValue) {
  return DataFolder(commandLineValue, [](std::string_view name) -> std::optional<std::string> {
    // A string_view need not end in a null character, which getenv requires, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  });
}

}  // namespace engine
