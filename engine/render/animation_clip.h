// Keyframed motion of an object and its descendants: each track drives one
// property of the object at `path` (child names separated by "/", empty for
// the animated object itself). Position, Euler angles and scale interpolate
// linearly between keys; the active flag steps (on at values >= 0.5).
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/types.h"

namespace engine {

class Transform;

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale, Active };

struct Keyframe {
  float time = 0.f;
  glm::vec3 value{0.f};
};

struct AnimationTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::vector<Keyframe> keys;  // in increasing time

  // The value at `time`: the first key's before it, the last key's after it.
  glm::vec3 Sample(float time) const;
};

class AnimationClip : public Asset {
 public:
  explicit AnimationClip(std::string name, float length = 0.f, bool loop = false,
                         std::vector<AnimationTrack> tracks = {})
      : Asset(std::move(name)), length(length), loop(loop), tracks(std::move(tracks)) {}

  float length;  // seconds
  bool loop;
  std::vector<AnimationTrack> tracks;

  // Poses the objects under `root` as the clip stands at `time` (wrapped when
  // looping, clamped otherwise). Tracks whose object is missing are skipped.
  void Apply(Transform& root, float time) const;
  // `time` mapped into [0, length].
  float LocalTime(float time) const;
};

// The object at `path` below `root` ("" is root itself), or null.
Transform* FindPath(Transform& root, std::string_view path);

}  // namespace engine
