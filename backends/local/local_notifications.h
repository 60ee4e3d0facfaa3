// The local stand-in of the device's notification service: what a phone's
// scheduler would hold, kept as a JSON queue in the data folder
// (notifications.json): the channels, the pending notifications and those on
// display.
//
// At start, pending notifications whose time came while the game was closed
// count as on display, as a phone would have shown them. While the game runs,
// one whose time comes moves to the display and goes to the presenter (in
// the window, the desktop's notification service). `openedFromNotification`
// (--from-notification) starts the game as if opened from one.
//
// Changes are written after the frame in which they happen, atomically.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/scene/world.h"
#include "game/platform/clock.h"
#include "game/platform/notifications.h"

namespace backends::local {

class LocalNotifications : public game::NotificationService, public engine::FrameSystem {
 public:
  static constexpr const char* kFileName = "notifications.json";
  // How often, in real seconds, the running game looks for a due notification.
  static constexpr double kCheckSeconds = 1.0;

  struct Entry {
    int id = 0;
    game::LocalNotification notification;
  };
  using Presenter = std::function<void(const game::LocalNotification&)>;

  // Reads the queue from `file` (a missing file is an empty queue; a broken
  // one too, with the error logged).
  LocalNotifications(engine::World& world, const game::WallClock& clock, std::filesystem::path file,
                     bool openedFromNotification);
  ~LocalNotifications() override;
  LocalNotifications(const LocalNotifications&) = delete;
  LocalNotifications& operator=(const LocalNotifications&) = delete;

  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  void Initialize(const std::vector<game::NotificationChannel>& channels) override;
  int Schedule(const game::LocalNotification& notification) override;
  void CancelAllPending() override;
  void CancelPending(int id) override;
  bool OpenedFromNotification() const override { return openedFromNotification_; }
  void ClearDisplayed() override;

  const std::vector<game::NotificationChannel>& channels() const { return channels_; }
  const std::vector<Entry>& pending() const { return pending_; }
  const std::vector<Entry>& displayed() const { return displayed_; }
  const std::filesystem::path& path() const { return file_; }

  // Moves the notifications whose time has come to the display, handing each
  // to the presenter.
  void DeliverDue();
  // Writes the queue now when something changed.
  void Flush();

  void OnFramePhase(engine::FramePhase phase) override;

 private:
  void Load();
  bool InUse(int id) const;

  engine::World& world_;
  const game::WallClock& clock_;
  std::filesystem::path file_;
  bool openedFromNotification_;
  Presenter presenter_;
  std::vector<game::NotificationChannel> channels_;
  std::vector<Entry> pending_;
  std::vector<Entry> displayed_;
  int nextId_ = 1;
  bool dirty_ = false;
  double lastCheck_ = 0.0;
};

}  // namespace backends::local
