#include "app/runtime/frame_driver.h"

#include <algorithm>

namespace app {

FrameDriver::FrameDriver(GameRuntime& runtime, Options options, Present present)
    : runtime_(runtime), options_(options), present_(std::move(present)) {
  runtime_.world().AddSystem(this);
}

FrameDriver::~FrameDriver() {
  runtime_.world().RemoveSystem(this);
}

FrameDriver::Result FrameDriver::Frame(double realSeconds) {
  const Result stepped = Step(static_cast<float>(std::clamp(realSeconds, 0.0, kMaxFrameSeconds)));
  if (stepped == Result::Refused) return stepped;
  return Show() ? Result::Presented : Result::Still;
}

FrameDriver::Result FrameDriver::Step(float dt) {
  runtime_.world().Step(dt);
  ++framesStepped_;
  if (runtime_.content().refusedScene()) return Result::Refused;
  // A store with nothing new writes nothing, so this costs a still frame
  // nothing.
  if (options_.prefs.afterChangingFrame) runtime_.platform().prefs->Flush();
  return Result::Still;
}

bool FrameDriver::changed() const {
  return invalidated_ || shown_ != runtime_.world().visualVersion();
}

bool FrameDriver::Show() {
  if (options_.skipStillFrames && !changed()) return false;
  if (present_) present_();
  shown_ = runtime_.world().visualVersion();
  invalidated_ = false;
  ++framesPresented_;
  return true;
}

void FrameDriver::OnApplicationPause(bool paused) {
  // The components have had their pause hooks (which may store something)
  // before the frame systems hear of it.
  if (paused && options_.prefs.onPause) runtime_.platform().prefs->Flush();
}

}  // namespace app
