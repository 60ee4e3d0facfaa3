// The local toast: the notice as a dark rounded strip with white text in the
// lower part of the screen, about 2 s of real time; a newer notice replaces
// it. The text also goes to the information log.
#pragma once

#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/platform/toast.h"

namespace backends::local {

class LocalToast : public game::Toast, public engine::FrameSystem {
 public:
  static constexpr double kSeconds = 2.0;

  explicit LocalToast(engine::World& world);
  ~LocalToast() override;
  LocalToast(const LocalToast&) = delete;
  LocalToast& operator=(const LocalToast&) = delete;

  void Show(const std::string& message) override;
  // The notice on screen, or empty.
  std::string shown() const;

  void OnFramePhase(engine::FramePhase phase) override;

 private:
  engine::World& world_;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::Text> text_;
  double hideAt_ = 0.0;
};

}  // namespace backends::local
