// The notification queue (notifications.json in the data folder), fed any
// file: read, scheduled into, written and read again.
#include <chrono>
#include <limits>
#include <set>
#include <string>

#include "backends/headless/scripted_services.h"
#include "backends/local/local_notifications.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "fuzz/entries/entries.h"
#include "fuzz/entries/scratch.h"

namespace fuzz {

int NotificationQueue(const std::uint8_t* data, std::size_t size) {
  static ScratchFolder folder("notifications");
  engine::log::SetConsoleEnabled(false);
  const std::filesystem::path file = folder.path() / backends::local::LocalNotifications::kFileName;
  WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  const engine::DateTime now =
      *engine::DateTime::FromParts(2026, 7, 30, 10, 0, 0, 0, engine::DateTimeKind::Local, 120);
  const game::LocalNotification reminder{"t", "b", "g", now + std::chrono::hours(1), "s", "l", std::nullopt};
  engine::World world;
  backends::headless::SteppableClock clock{now};
  size_t pending = 0, displayed = 0;
  {
    backends::local::LocalNotifications queue(world, clock, file, false);
    // Every id handed out is positive and unlike any other queued one, however
    // high the stored counter stood.
    std::set<int> ids;
    for (const auto* list : {&queue.pending(), &queue.displayed()})
      for (const auto& e : *list) ids.insert(e.id);
    for (int i = 0; i < 3; ++i) {
      const int id = queue.Schedule(reminder);
      if (id <= 0) Broken("a notification id that is not positive: " + std::to_string(id));
      if (!ids.insert(id).second) Broken("an id given twice: " + std::to_string(id));
    }
    pending = queue.pending().size();
    displayed = queue.displayed().size();
    world.Step(0.1f);  // written after the frame
  }
  // What was written reads back whole.
  backends::local::LocalNotifications again(world, clock, file, false);
  if (again.pending().size() != pending || again.displayed().size() != displayed)
    Broken("the queue did not read back whole");
  return 0;
}

}  // namespace fuzz
