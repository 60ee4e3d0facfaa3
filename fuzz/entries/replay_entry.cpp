// Replay files, parsed and checked as the replay tool does before it plays.
#include <string>

#include "app/replay/replay.h"
#include "engine/storage/json_file.h"
#include "fuzz/entries/entries.h"
#include "fuzz/entries/scratch.h"

namespace fuzz {

int Replay(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::JsonRead doc = engine::ParseJson(text, engine::kReplayJson);
  if (!doc.ok()) return 0;
  auto script = app::ParseReplay(doc.value, "fuzz.json");
  if (!script) {
    if (script.message().find('\n') != std::string::npos) Broken("a refusal of more than one line");
    return 0;
  }
  long long frames = 0;
  for (const app::ReplayAction& a : script.value().actions) {
    frames += a.frames + a.hold + 2;
    if (!a.points.empty()) frames += static_cast<long long>(a.points.size() - 1) * a.framesPerCell;
    if (a.points.size() > app::kMaxDragPoints) Broken("a drag over the point limit");
  }
  // Every action counts at most two frames more than it plays.
  if (frames > app::kMaxReplayFrames + 2LL * static_cast<long long>(script.value().actions.size()))
    Broken("a replay over the frame limit");
  return 0;
}

}  // namespace fuzz
