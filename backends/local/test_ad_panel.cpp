/*
 * Builds a modal card from UI widgets and ties its buttons to one TestAdPanel component that runs
 * the countdown. Open creates the canvas, connects the clicks and fills the panel's fields; after
 * that Update lowers left_ each frame and ShowCountdown turns it into text and colour. Close and
 * skip both end in Finish, which reports at most once and destroys the whole canvas, while Dismiss
 * destroys it without a report.
 */
#include "backends/local/test_ad_panel.h"

#include <cmath>

#include <fmt/format.h>

#include "backends/local/overlay_ui.h"
#include "engine/ui/image.h"

namespace backends::local {
namespace {

constexpr engine::Color kDim{0.05f, 0.05f, 0.08f, 0.78f};
constexpr engine::Color kCard{0.16f, 0.36f, 0.62f, 1.f};
constexpr engine::Color kWhite{1.f, 1.f, 1.f, 1.f};
constexpr engine::Color kClose{0.18f, 0.62f, 0.32f, 1.f};
constexpr engine::Color kWaiting{0.45f, 0.45f, 0.48f, 1.f};
constexpr engine::Color kSkip{0.55f, 0.22f, 0.22f, 1.f};

}  // namespace

TestAdPanel* TestAdPanel::Open(engine::World& world, const Spec& spec, Handlers handlers) {
  engine::GameObject* root = ui::Canvas(world, "TestAd", 1000);
  // The dimmed screen catches every touch, so nothing reaches the game below.
  engine::GameObject* dim = ui::Widget(*root, "Dim", {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f});
  ui::Panel(*dim, kDim);
  engine::GameObject* card =
      ui::Widget(*dim, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {440.f, 600.f}, {0.f, 40.f});
  auto* body = ui::ButtonWithLabel(*card, "", kCard);
  engine::GameObject* title = ui::Widget(*card, "Title", {0.f, 1.f}, {1.f, 1.f}, {0.f, 90.f}, {0.f, -80.f});
  ui::Label(*title, "Test ad", 56, kWhite);
  engine::GameObject* kind = ui::Widget(*card, "Kind", {0.f, 1.f}, {1.f, 1.f}, {0.f, 50.f}, {0.f, -150.f});
  ui::Label(*kind, spec.kind, 28, kWhite);
  engine::GameObject* hint = ui::Widget(*card, "Hint", {0.f, 0.5f}, {1.f, 0.5f}, {0.f, 40.f}, {0.f, 10.f});
  ui::Label(*hint, "Shown by the local ad stand-in", 20, engine::Color{0.85f, 0.9f, 1.f, 1.f});
  engine::GameObject* count =
      ui::Widget(*card, "Countdown", {0.f, 0.f}, {1.f, 0.f}, {0.f, 60.f}, {0.f, 150.f});
  auto* countdown = ui::Label(*count, "", 30, kWhite);

  // With a skip button the two stand side by side: 200 wide at 110 and -110, which leaves a gap of
  // 20. Alone, the close button is 300 wide and centred.
  engine::GameObject* closeObj =
      ui::Widget(*dim, "Close", {0.5f, 0.f}, {0.5f, 0.f}, {spec.skippable ? 200.f : 300.f, 80.f},
                 {spec.skippable ? 110.f : 0.f, 140.f});
  // The panel must sit directly under the root, because Finish and Dismiss destroy its parent to
  // remove the whole card.
  engine::GameObject* holder = world.CreateObject("Panel", &root->transform());
  auto* panel = holder->AddComponent<TestAdPanel>();
  engine::Ref<TestAdPanel> self(panel);
  auto* close = ui::ButtonWithLabel(*closeObj, spec.closeLabel, kWaiting);
  // The button takes clicks during the countdown too; the check on left_ is what ignores them.
  panel->connections += close->onClick.Connect([self] {
    if (TestAdPanel* p = self.get(); p && p->left_ <= 0.f) p->Finish(p->handlers_.closed);
  });
  engine::Button* skip = nullptr;
  if (spec.skippable) {
    engine::GameObject* skipObj =
        ui::Widget(*dim, "Skip", {0.5f, 0.f}, {0.5f, 0.f}, {200.f, 80.f}, {-110.f, 140.f});
    skip = ui::ButtonWithLabel(*skipObj, "Skip", kSkip);
    panel->connections += skip->onClick.Connect([self] {
      if (TestAdPanel* p = self.get()) p->Finish(p->handlers_.skipped);
    });
  }
  panel->connections += body->onClick.Connect([self] {
    if (TestAdPanel* p = self.get(); p && p->handlers_.clicked) p->handlers_.clicked();
  });

  panel->spec_ = spec;
  panel->handlers_ = std::move(handlers);
  // A negative duration counts as zero, so the close button works at once.
  panel->left_ = std::max(0.f, spec.seconds);
  panel->countdown_ = countdown;
  panel->close_ = close;
  panel->skip_ = skip;
  panel->body_ = body;
  // Needed here as well as in Update, which returns early at zero seconds and would leave the text
  // empty.
  panel->ShowCountdown();
  return panel;
}

void TestAdPanel::Update() {
  if (left_ <= 0.f) return;
  // Unscaled, so a changed game time scale does not affect the countdown. Clamped to zero, so the
  // last step still shows the ready state.
  left_ = std::max(0.f, left_ - world().time().unscaledDeltaTime());
  ShowCountdown();
}

void TestAdPanel::ShowCountdown() {
  engine::Text* text = countdown_.get();
  engine::Button* close = close_.get();
  if (!text || !close) return;
  const bool ready = left_ <= 0.f;
  const std::string what = spec_.skippable ? "Reward" : "Close";
  // Rounded up: 4.2 s left reads as 5, and 0 is never shown as a number.
  text->text = ready ? (spec_.skippable ? "Reward earned: close to collect" : "You may close the ad")
                     : fmt::format("{} in {} s", what, static_cast<int>(std::ceil(left_)));
  if (auto* image = close->gameObject().GetComponent<engine::Image>())
    image->color = ready ? kClose : kWaiting;
}

void TestAdPanel::Finish(const std::function<void()>& report) {
  // The canvas may outlive this call until the frame ends, so a second click could still arrive.
  if (finished_) return;
  finished_ = true;
  // Copied: the report may open the next card, and this one goes at the end of the frame.
  const std::function<void()> call = report;
  world().Destroy(&transform().parent()->gameObject());
  if (call) call();
}

void TestAdPanel::Dismiss() {
  // Keeps a close or skip click later in the same frame from reporting.
  finished_ = true;
  world().Destroy(&transform().parent()->gameObject());
}

}  // namespace backends::local
