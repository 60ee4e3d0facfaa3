// The local toast: the notice as a dark rounded strip with white text in the
// lower part of the screen, about 2 s of real time. Notices queue, each shown
// for its full time; one already on screen or waiting is not queued twice (a
// request repeated every frame keeps it up instead). The text also goes to the
// information log.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/platform/toast.h"

namespace backends::local {

class LocalToast : public game::Toast, public engine::FrameSystem {
 public:
  static constexpr double kSeconds = 2.0;
  // Notices waiting behind the one on screen, at most.
  static constexpr size_t kMaxWaiting = 4;

  explicit LocalToast(engine::World& world);
  ~LocalToast() override;
  LocalToast(const LocalToast&) = delete;
  LocalToast& operator=(const LocalToast&) = delete;

  void Show(const std::string& message) override;
  // The notice on screen, or empty.
  std::string shown() const;
  // The notices waiting their turn, oldest first.
  const std::deque<std::string>& waiting() const { return waiting_; }

  void OnFramePhase(engine::FramePhase phase) override;

 private:
  engine::World& world_;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::Text> text_;
  double hideAt_ = 0.0;
  std::deque<std::string> waiting_;

  void Display(const std::string& message);
};

}  // namespace backends::local
