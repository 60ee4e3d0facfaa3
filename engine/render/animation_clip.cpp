/*
 * Poses a hierarchy of objects from keyframes at a given time. Apply maps the time onto the clip
 * once, then for each track with keys resolves the path to a Transform, samples a value and writes
 * it through the setter of the track's property. Paths are looked up again on every Apply.
 */
#include "engine/render/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"

namespace engine {

glm::vec3 AnimationTrack::Sample(float time) const {
  if (keys.empty()) return glm::vec3(0.f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key later than time; after the two returns above there is a key on both sides. With
  // keys at 0, 1 and 3 and time 1.5, next is 3, prev is 1 and f is 0.25.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  auto prev = next - 1;
  if (property == AnimatedProperty::Active) return prev->value;
  const float span = next->time - prev->time;
  const float f = span > 0.f ? (time - prev->time) / span : 1.f;
  return glm::mix(prev->value, next->value, f);
}

float AnimationClip::LocalTime(float time) const {
  if (!(length > 0.f) || time <= 0.f) return 0.f;
  if (!loop) return std::min(time, length);
  // A looping clip of length 2 samples 1 at time 5, and is back at 0 at exactly 2.
  return std::fmod(time, length);
}

Transform* FindPath(Transform& root, std::string_view path) {
  Transform* t = &root;
  while (t && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    // Empty segments are skipped, so "a//b" resolves like "a/b".
    if (!name.empty()) t = t->Find(name);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return t;
}

void AnimationClip::Apply(Transform& root, float time) const {
  const float t = LocalTime(time);
  for (const AnimationTrack& track : tracks) {
    if (track.keys.empty()) continue;
    Transform* target = FindPath(root, track.path);
    if (!target) continue;
    const glm::vec3 v = track.Sample(t);
    switch (track.property) {
      case AnimatedProperty::LocalPosition:
        target->setLocalPosition(v);
        break;
      case AnimatedProperty::LocalEulerAngles:
        target->setLocalEulerAngles(v);
        break;
      case AnimatedProperty::LocalScale:
        target->setLocalScale(v);
        break;
      case AnimatedProperty::Active: {
        GameObject& o = target->gameObject();
        if (o.activeSelf() != (v.x >= 0.5f)) o.SetActive(v.x >= 0.5f);
        break;
      }
    }
  }
}

}  // namespace engine
