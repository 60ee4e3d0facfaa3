/*
 * Keeps channels, pending entries and displayed entries in memory and mirrors them to one JSON
 * file. The constructor loads the file and moves overdue entries to the displayed list before
 * joining the world's frame systems. A change only sets dirty_; the render phase, or the
 * destructor, then writes the whole queue through Flush. The input phase periodically calls
 * DeliverDue, which hands due entries to the presenter. The JSON helpers throw on a bad field, and
 * Load turns that into a logged error and an empty queue.
 */
#include "backends/local/local_notifications.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/json_file.h"

namespace backends::local {
namespace {

using nlohmann::ordered_json;

// A month of reminders is about sixty entries of a few hundred bytes.
constexpr engine::JsonLimits kQueueJson{1u << 20, 8};

// Empty texts are written too, because EntryFrom requires every field except badgeNumber. An unset
// badge is left out, so it reads back as unset.
ordered_json ToJson(const LocalNotifications::Entry& e) {
  const game::LocalNotification& n = e.notification;
  ordered_json j = {{"id", e.id},
                    {"title", n.title},
                    {"body", n.body},
                    {"group", n.group},
                    {"deliveryTime", n.deliveryTime.ToRoundTripString()},
                    {"smallIcon", n.smallIcon},
                    {"largeIcon", n.largeIcon}};
  if (n.badgeNumber) j["badgeNumber"] = *n.badgeNumber;
  return j;
}

// The predicate is a member pointer such as is_string, so one lookup covers both a missing key and
// a wrong type. The result refers into j, which must outlive it.
const ordered_json& Member(const ordered_json& j, const char* key, bool (ordered_json::*is)() const) {
  auto it = j.find(key);
  if (it == j.end() || !((*it).*is)())
    throw std::runtime_error(std::string("\"") + key + "\" missing or of the wrong kind");
  return *it;
}

std::string Text(const ordered_json& j, const char* key) {
  return Member(j, key, &ordered_json::is_string).get<std::string>();
}

// A 32-bit integer; anything else (a fraction, a number past the range, one
// that would wrap through a 64-bit read) is refused.
int Int(const ordered_json& j, const char* key) {
  const ordered_json& v = Member(j, key, &ordered_json::is_number_integer);
  const auto n = engine::JsonInt(v);
  if (!n) throw std::runtime_error(std::string("\"") + key + "\" out of range");
  return *n;
}

LocalNotifications::Entry EntryFrom(const ordered_json& j) {
  if (!j.is_object()) throw std::runtime_error("a notification that is not an object");
  LocalNotifications::Entry e;
  e.id = Int(j, "id");
  game::LocalNotification& n = e.notification;
  n.title = Text(j, "title");
  n.body = Text(j, "body");
  n.group = Text(j, "group");
  const auto time = engine::DateTime::TryParseRoundTrip(Text(j, "deliveryTime"));
  if (!time) throw std::runtime_error("a delivery time that is not a date-time");
  n.deliveryTime = *time;
  n.smallIcon = Text(j, "smallIcon");
  n.largeIcon = Text(j, "largeIcon");
  // A missing badge is accepted, but one of the wrong kind or out of range throws and so rejects
  // the whole file.
  if (j.contains("badgeNumber")) n.badgeNumber = Int(j, "badgeNumber");
  return e;
}

std::vector<LocalNotifications::Entry> EntriesFrom(const ordered_json& doc, const char* key) {
  std::vector<LocalNotifications::Entry> list;
  for (const ordered_json& j : Member(doc, key, &ordered_json::is_array)) list.push_back(EntryFrom(j));
  return list;
}

}  // namespace

LocalNotifications::LocalNotifications(engine::World& world, const game::WallClock& clock,
                                       std::filesystem::path file, bool openedFromNotification)
    : world_(world), clock_(clock), file_(std::move(file)), openedFromNotification_(openedFromNotification) {
  Load();
  // What came due while the game was closed has been shown by now.
  const engine::DateTime now = clock_.Now();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->notification.deliveryTime <= now) {
      // These entries go straight to the displayed list without a presenter call: none can be set
      // while the constructor runs.
      displayed_.push_back(std::move(*it));
      it = pending_.erase(it);
      dirty_ = true;
    } else {
      ++it;
    }
  }
  world_.AddSystem(this);
}

LocalNotifications::~LocalNotifications() {
  // Leave the world first, so no frame phase reaches an object being destroyed; then save what
  // changed since the last render phase.
  world_.RemoveSystem(this);
  Flush();
}

void LocalNotifications::Load() {
  const engine::JsonRead read = engine::ReadJsonFile(file_, kQueueJson);
  if (read.missing) return;
  try {
    if (!read.ok()) throw std::runtime_error(read.error);
    const ordered_json doc = read.value;
    if (!doc.is_object()) throw std::runtime_error("not an object");
    // Everything is parsed into locals and moved to the members only once the last field has
    // passed. A bad entry halfway through therefore leaves the queue empty, not half filled.
    std::vector<game::NotificationChannel> channels;
    for (const ordered_json& c : Member(doc, "channels", &ordered_json::is_array)) {
      if (!c.is_object()) throw std::runtime_error("a channel that is not an object");
      channels.push_back({Text(c, "id"), Text(c, "name"), Text(c, "description")});
    }
    auto pending = EntriesFrom(doc, "pending");
    auto displayed = EntriesFrom(doc, "displayed");
    const int nextId = Int(doc, "nextId");
    channels_ = std::move(channels);
    pending_ = std::move(pending);
    displayed_ = std::move(displayed);
    // Keeps new ids positive: a stored 0 or -5 becomes 1.
    nextId_ = std::max(nextId, 1);
  } catch (const std::exception& e) {
    engine::log::Error("Cannot read the notification queue {} ({}); it starts empty", file_.string(),
                       e.what());
  }
}

void LocalNotifications::Initialize(const std::vector<game::NotificationChannel>& channels) {
  // A phone keeps one channel per id, the last registration's texts winning;
  // reminders of one kind name the same channel each.
  channels_.clear();
  // A repeated id overwrites the kept entry in place. Ids a, b, a give two channels, a then b,
  // with a carrying the texts of its second registration.
  for (const game::NotificationChannel& c : channels) {
    auto same = std::find_if(channels_.begin(), channels_.end(),
                             [&](const game::NotificationChannel& kept) { return kept.id == c.id; });
    if (same != channels_.end())
      *same = c;
    else
      channels_.push_back(c);
  }
  dirty_ = true;
}

// Displayed entries count as well, so a new reminder never shares an id with one still on display.
bool LocalNotifications::InUse(int id) const {
  const auto same = [id](const Entry& e) { return e.id == id; };
  return std::any_of(pending_.begin(), pending_.end(), same) ||
         std::any_of(displayed_.begin(), displayed_.end(), same);
}

int LocalNotifications::Schedule(const game::LocalNotification& notification) {
  // Ids are positive 32-bit numbers. The counter never overflows: past the
  // largest it starts again at 1, skipping ids still queued (the queue is
  // bounded by its file's size, so a free one is near).
  int id = nextId_;
  while (InUse(id)) id = id == std::numeric_limits<int>::max() ? 1 : id + 1;
  // With nextId_ at 7 and ids 7 and 8 queued, this call returns 9 and stores 10. After 2147483647
  // it stores 1, since adding one would overflow a signed int.
  nextId_ = id == std::numeric_limits<int>::max() ? 1 : id + 1;
  // The delivery time is not checked: one already past is queued like the rest and goes out at the
  // next DeliverDue.
  pending_.push_back({id, notification});
  dirty_ = true;
  return id;
}

void LocalNotifications::CancelAllPending() {
  if (pending_.empty()) return;
  pending_.clear();
  dirty_ = true;
}

void LocalNotifications::CancelPending(int id) {
  // An unknown id removes nothing and causes no write. An entry already displayed is not touched.
  if (std::erase_if(pending_, [id](const Entry& e) { return e.id == id; }) > 0) dirty_ = true;
}

void LocalNotifications::ClearDisplayed() {
  if (displayed_.empty()) return;
  displayed_.clear();
  dirty_ = true;
}

void LocalNotifications::DeliverDue() {
  if (pending_.empty()) return;
  const engine::DateTime now = clock_.Now();
  // Due entries leave pending_ before any presenter call. A presenter that schedules or cancels
  // then changes pending_, not the list being walked.
  std::vector<Entry> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->notification.deliveryTime <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  // pending_ is in scheduling order, so several entries due at one check are sorted to be
  // presented earliest first. Entries with equal times may come in either order.
  std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
    return a.notification.deliveryTime < b.notification.deliveryTime;
  });
  for (Entry& e : due) {
    // Without a presenter the entry still moves to the displayed list. The call must come before
    // the move below, which empties the entry.
    if (presenter_) presenter_(e.notification);
    displayed_.push_back(std::move(e));
  }
  dirty_ = true;
}

void LocalNotifications::Flush() {
  if (!dirty_) return;
  ordered_json doc = ordered_json::object();
  doc["nextId"] = nextId_;
  ordered_json channels = ordered_json::array();
  for (const auto& c : channels_)
    channels.push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}});
  doc["channels"] = std::move(channels);
  // Pairs each JSON key with a pointer to its list, so both share one loop without copying the
  // vectors.
  for (const auto& [key, list] : {std::pair{"pending", &pending_}, std::pair{"displayed", &displayed_}}) {
    ordered_json entries = ordered_json::array();
    for (const Entry& e : *list) entries.push_back(ToJson(e));
    doc[key] = std::move(entries);
  }
  // A failed write is logged by the writer and tried again at the next change.
  engine::WriteFileAtomically(file_, doc.dump(1));
  dirty_ = false;
}

void LocalNotifications::OnFramePhase(engine::FramePhase phase) {
  if (phase == engine::FramePhase::Input) {
    const double now = world_.time().unscaledTime();
    // Unscaled time keeps the checks going when game time is slowed or paused. With lastCheck_ at
    // 0, a frame at 0.98 s does nothing and one at 1.01 s checks; the next check then waits until
    // at least 2.01 s.
    if (now - lastCheck_ >= kCheckSeconds) {
      lastCheck_ = now;
      DeliverDue();
    }
  } else if (phase == engine::FramePhase::Render) {
    Flush();
  }
}

}  // namespace backends::local
