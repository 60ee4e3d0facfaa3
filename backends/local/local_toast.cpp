/*
 * Shows one notice at a time on a single reused strip. Show displays a message at once when the
 * strip is free and otherwise may queue it; the input phase compares unscaled time with hideAt_,
 * then displays the next waiting notice or hides the strip.
 */
#include "backends/local/local_toast.h"

#include <algorithm>
#include <utility>

#include "backends/local/overlay_ui.h"
#include "engine/log/log.h"

namespace backends::local {

LocalToast::LocalToast(engine::World& world) : world_(world) {
  world_.AddSystem(this);
}

LocalToast::~LocalToast() {
  world_.RemoveSystem(this);
  if (engine::GameObject* r = root_.get()) world_.Destroy(r);
}

void LocalToast::Show(const std::string& message) {
  engine::log::Info("Toast: {}", message);
  const std::string current = shown();
  if (current.empty()) {
    Display(message);
    return;
  }
  // With A on screen and B waiting, another B is dropped here, and another A neither queues nor
  // extends its time.
  if (std::find(waiting_.begin(), waiting_.end(), message) != waiting_.end()) return;
  if (message == current) {
    // Asked again while on screen: it stays its full time from now, unless
    // others wait for their turn.
    if (waiting_.empty()) hideAt_ = world_.time().unscaledTime() + kSeconds;
    return;
  }
  // With four already waiting, a further notice is dropped from the screen, though it was logged
  // above.
  if (waiting_.size() < kMaxWaiting) waiting_.push_back(message);
}

void LocalToast::Display(const std::string& message) {
  if (!root_) {
    // Above the game and the test ad card.
    engine::GameObject* root = ui::Canvas(world_, "Toast", 1100);
    engine::GameObject* strip =
        ui::Widget(*root, "Strip", {0.5f, 0.f}, {0.5f, 0.f}, {440.f, 64.f}, {0.f, 230.f});
    ui::Panel(*strip, engine::Color{0.1f, 0.1f, 0.12f, 0.88f}, false);
    engine::GameObject* label = ui::Widget(*strip, "Text", {0.f, 0.f}, {1.f, 1.f}, {-24.f, 0.f});
    text_ = ui::Label(*label, "", 26, engine::Color{1.f, 1.f, 1.f, 1.f});
    root_ = root;
  }
  text_->text = message;
  root_->SetActive(true);
  hideAt_ = world_.time().unscaledTime() + kSeconds;
}

// The active flag decides, because the label keeps its old text after hiding. An empty message on
// screen also reads as nothing shown, so the next Show replaces it.
std::string LocalToast::shown() const {
  const engine::GameObject* r = root_.get();
  return r && r->activeSelf() && text_ ? text_->text : std::string();
}

void LocalToast::OnFramePhase(engine::FramePhase phase) {
  if (phase != engine::FramePhase::Input) return;
  engine::GameObject* r = root_.get();
  if (!r || !r->activeSelf() || world_.time().unscaledTime() < hideAt_) return;
  if (waiting_.empty()) {
    r->SetActive(false);
    return;
  }
  const std::string next = std::move(waiting_.front());
  waiting_.pop_front();
  Display(next);
}

}  // namespace backends::local
