// Where the game keeps its save store and preferences.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Returns an environment variable's value, or empty when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The first of: the command-line value, $TIDYSHELF_DATA_DIR,
// $XDG_DATA_HOME/tidyshelf (absolute paths only, as XDG asks),
// $HOME/.local/share/tidyshelf, and as a last resort "tidyshelf-data" in the
// working folder. Empty values count as unset.
std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& commandLineValue,
                                 const EnvironmentLookup& environment);

// The same, reading the process environment.
std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& commandLineValue);

}  // namespace engine
