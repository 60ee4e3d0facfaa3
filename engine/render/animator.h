// Plays animation clips on its object when boolean parameters change.
//
// An AnimatorController asset binds each parameter to a clip to play when it
// turns true and, optionally, one for when it turns false. Setting a parameter
// to a new value plays the bound clip from its start; setting the value it
// already has does nothing. One clip plays at a time, advanced every frame in
// scaled time; a clip that does not loop holds its last pose once it ends.
// All parameters start false and nothing plays until one changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/animation_clip.h"
#include "engine/scene/component.h"

namespace engine {

struct AnimatorBinding {
  std::string parameter;
  std::shared_ptr<const AnimationClip> whenTrue;
  std::shared_ptr<const AnimationClip> whenFalse;  // may be null
};

class AnimatorController : public Asset {
 public:
  explicit AnimatorController(std::string name, std::vector<AnimatorBinding> clips = {})
      : Asset(std::move(name)), clips(std::move(clips)) {}

  std::vector<AnimatorBinding> clips;

  const AnimatorBinding* Find(std::string_view parameter) const;
};

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;

  static void Reflect(TypeBuilder<Animator>& t) { t.Field("controller", &Animator::controller); }

  // Sets a parameter of the controller; a change plays its clip from the
  // start (or stops playback when no clip is bound to the new value). An
  // unknown name is logged and ignored.
  void SetBool(std::string_view parameter, bool value);
  // The parameter's value; false for unknown names.
  bool GetBool(std::string_view parameter) const;

  // The clip being played (also a finished one holding its last pose), or null.
  const AnimationClip* currentClip() const { return clip_.get(); }
  // Seconds since the current clip started, in scaled time.
  float clipTime() const { return time_; }
  // True while a clip still moves: not yet at its end, or looping.
  bool isPlaying() const { return clip_ && playing_; }

 protected:
  void Update() override;

 private:
  struct Parameter {
    std::string name;
    bool value = false;
  };
  std::vector<Parameter> parameters_;
  std::shared_ptr<const AnimationClip> clip_;
  float time_ = 0.f;
  bool playing_ = false;
};

}  // namespace engine
