// Whole-file replacement that never leaves a half-written file behind: the
// text goes to a temporary file beside the target, is synced to disk and then
// renamed over the target. Used by the save store and the preference store.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

// The steps of an atomic write, in order.
enum class WriteStep { CreateFolder, Open, Write, Sync, Rename };

// Asked before each step; returning true makes that step fail, so tests can
// break a write at any point. At WriteStep::Write the failure comes after
// half of the text has reached the temporary file.
using WriteFault = std::function<bool(WriteStep)>;

// Creates the target's folder when missing and replaces the target with
// `contents`. On failure the old file is untouched, the temporary file is
// removed, an error is logged and false is returned; nothing is thrown.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view contents,
                         const WriteFault& fault = {});

// Removes the temporary files that writes interrupted by a crash or a kill
// left in `folder` (".{name}.XXXXXX"); their targets still hold the old
// value. Called when a store opens, before anything writes there. Returns how
// many were removed.
int RemoveInterruptedWrites(const std::filesystem::path& folder);

}  // namespace engine
