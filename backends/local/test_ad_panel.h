// The on-screen test advertisement of the local ad stand-in: a full-screen
// card over the game with "Test ad", the kind, a countdown in real time and a
// close button usable once the countdown ends; a rewarded one also offers a
// skip, which pays nothing. Tapping the card's middle counts as a click.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace backends::local {

class TestAdPanel : public engine::Component {
 public:
  struct Spec {
    std::string kind;        // "Rewarded video", "Interstitial", "App-open ad"
    float seconds = 5.f;     // countdown before the close button works
    bool skippable = false;  // a skip button that closes at once
    std::string closeLabel = "Close";
  };
  struct Handlers {
    std::function<void()> clicked;
    std::function<void()> closed;   // the close button, after the countdown
    std::function<void()> skipped;  // the skip button
  };

  // Builds the card as a root canvas above the game (it survives scene loads).
  static TestAdPanel* Open(engine::World& world, const Spec& spec, Handlers handlers);

  float secondsLeft() const { return left_; }
  engine::Button* closeButton() const { return close_.get(); }
  engine::Button* skipButton() const { return skip_.get(); }
  engine::Button* body() const { return body_.get(); }
  // Closes the card without a report (the service went away).
  void Dismiss();

 protected:
  void Update() override;

 private:
  void ShowCountdown();
  void Finish(const std::function<void()>& report);

  Spec spec_;
  Handlers handlers_;
  float left_ = 0.f;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Button> close_;
  engine::Ref<engine::Button> skip_;
  engine::Ref<engine::Button> body_;
  bool finished_ = false;
};

}  // namespace backends::local
