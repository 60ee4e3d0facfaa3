/*
 * Turns changes of boolean parameters into clip playback. SetBool picks the clip for the new
 * value, rewinds the clock and applies the first pose at once; Update then advances the clock and
 * poses again until a non-looping clip ends. Both work on the same clip, time and playing flag, so
 * a new change replaces whatever was playing.
 */
#include "engine/render/animator.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

const AnimatorBinding* AnimatorController::Find(std::string_view parameter) const {
  for (const AnimatorBinding& b : clips)
    if (b.parameter == parameter) return &b;
  return nullptr;
}

void Animator::SetBool(std::string_view parameter, bool value) {
  const AnimatorBinding* binding = controller ? controller->Find(parameter) : nullptr;
  if (!binding) {
    log::Error("Animator on '{}' has no parameter '{}'", gameObject().name(), parameter);
    return;
  }
  auto it = std::find_if(parameters_.begin(), parameters_.end(),
                         [&](const Parameter& p) { return p.name == parameter; });
  // An entry is created on first use and starts false, so a first SetBool to false returns below
  // without playing whenFalse.
  if (it == parameters_.end()) it = parameters_.insert(parameters_.end(), {std::string(parameter), false});
  if (it->value == value) return;
  it->value = value;

  // Keep the controller's clip alive even if the controller is swapped later.
  clip_ = value ? binding->whenTrue : binding->whenFalse;
  time_ = 0.f;
  playing_ = clip_ != nullptr;
  if (clip_) clip_->Apply(transform(), 0.f);
}

bool Animator::GetBool(std::string_view parameter) const {
  for (const Parameter& p : parameters_)
    if (p.name == parameter) return p.value;
  return false;
}

void Animator::Update() {
  if (!isPlaying()) return;
  time_ += world().time().deltaTime();
  // Hold a reference: a track may deactivate this object and run hooks that
  // change the parameters.
  std::shared_ptr<const AnimationClip> clip = clip_;
  if (!clip->loop && time_ >= clip->length) {
    // Clamping gives the exact end pose however far the frame overshot. The flag is cleared before
    // Apply so that playback started by a hook during Apply is not stopped again.
    time_ = clip->length;
    playing_ = false;
  }
  clip->Apply(transform(), time_);
}

}  // namespace engine
