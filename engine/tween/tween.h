// Tweens: fixed-duration moves, rotations, scales, punches and float values,
// advanced by the world's TweenManager in scaled time after the timed
// sequences of every frame.
//
//   tween::Move(basket.transform(), target, 0.5f).SetEase(Ease::Linear).OnComplete([this] { Ready(); });
//
// A tween reads its start value when it starts moving (after its delay), ends
// exactly on its target and then runs its completion once. A tween started on
// a property of an object replaces that object's running tweens of the same
// property, which stop without completing. A tween whose object is destroyed
// is dropped silently.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/world.h"
#include "engine/tween/ease.h"

namespace engine {

// A weak handle to one tween. Every call on a tween that has ended, was
// killed or was never started (an empty handle) does nothing.
class Tween {
 public:
  Tween() = default;

  // Seconds of scaled time before the tween starts moving.
  Tween& SetDelay(float seconds);
  // The curve of the value over time; OutQuad unless set.
  Tween& SetEase(Ease ease);
  // Runs once, after the value was set to its target.
  Tween& OnComplete(std::function<void()> callback);
  // Stops the tween. With `complete` the value jumps to its target and the
  // completion runs; otherwise the value stays where it is.
  void Kill(bool complete = false);
  // True while the tween waits for its delay or moves.
  bool IsActive() const;

  uint64_t id() const { return id_; }

 private:
  friend class TweenManager;
  Tween(World* world, uint64_t id) : world_(world), id_(id) {}
  World* world_ = nullptr;
  uint64_t id_ = 0;
};

class TweenManager : public WorldSystem<TweenManager> {
 public:
  // What a tween writes.
  enum class Kind : uint8_t { Position, LocalPosition, Rotation, LocalRotation, Scale, PunchScale, Float };

  // One running tween. Filled by the tween:: functions.
  struct Record {
    uint64_t id = 0;
    Kind kind = Kind::Position;
    uint8_t axes = 0b111;  // position axes written (bit 0 x, 1 y, 2 z)
    ObjectHandle target;   // its liveness binds the tween
    ObjectHandle group;    // the scene object that tween::Kill matches
    Transform* transform = nullptr;
    const void* property = nullptr;  // float tweens: key for replacement, null for none
    glm::vec3 from{0.f}, to{0.f};    // floats use x
    glm::quat qFrom{1.f, 0.f, 0.f, 0.f}, qTo{1.f, 0.f, 0.f, 0.f};
    glm::vec3 punch{0.f};
    int vibrato = 10;
    float elasticity = 1.f;
    float duration = 0.f;
    float delay = 0.f;
    float elapsed = 0.f;
    Ease ease = Ease::OutQuad;
    bool started = false;
    bool dead = false;
    std::function<float()> get;
    std::function<void(float)> set;
    std::function<void()> onComplete;
  };

  // The world's tween service (TweenManager::Of) while it lives.
  explicit TweenManager(World& world);

  // Starts a tween, first stopping (without completing) the running tweens of
  // the same object that write the same property.
  Tween Start(Record record);

  // Stops every tween of the scene object `object` (transform tweens and float
  // tweens owned by it or its components) without completing them. Returns
  // how many were running.
  int KillObject(ObjectHandle object);

  // Advances every tween by `seconds` of scaled time. Tweens started during a
  // pass first move in the next one.
  void Advance(float seconds);

  // Tweens waiting or moving on live objects.
  int activeCount() const;

  void OnFramePhase(FramePhase phase) override;
  // A tween waiting out its delay or moving is due every frame.
  double SecondsToNextEvent() const override {
    return activeCount() > 0 ? 0.0 : std::numeric_limits<double>::infinity();
  }

 private:
  friend class Tween;
  Record* Find(uint64_t id);
  void Kill(Record& r, bool complete);
  static void Begin(Record& r);
  static void Apply(Record& r, float eased);
  static void Finish(Record& r);
  static bool TargetAlive(const Record& r) { return Object::IsAlive(r.target); }

  // A deque keeps records in place while a completion starts new tweens.
  std::deque<Record> tweens_;
  uint64_t nextId_ = 1;
};

namespace tween {

// World position, or one world axis of it.
Tween Move(Transform& t, glm::vec3 worldTarget, float duration);
Tween MoveX(Transform& t, float worldValue, float duration);
Tween MoveY(Transform& t, float worldValue, float duration);
Tween MoveZ(Transform& t, float worldValue, float duration);
// Local position, or one axis of it (also a UI rectangle's position).
Tween LocalMove(Transform& t, glm::vec3 localTarget, float duration);
Tween LocalMoveX(Transform& t, float localValue, float duration);
Tween LocalMoveY(Transform& t, float localValue, float duration);
Tween LocalMoveZ(Transform& t, float localValue, float duration);
// World or local rotation to Euler angles in degrees, the shortest way.
Tween Rotate(Transform& t, glm::vec3 eulerDegrees, float duration);
Tween LocalRotate(Transform& t, glm::vec3 eulerDegrees, float duration);
// Local scale.
Tween Scale(Transform& t, glm::vec3 target, float duration);
// Swings the local scale around its value at the start by up to `punch`,
// `vibrato` times over the duration, with an amplitude that decays to zero;
// `elasticity` in [0, 1] is how far each swing goes back past the start. Ends
// exactly on the start scale. Linear unless eased otherwise.
Tween PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
// Any float property, read and written through `get` and `set`, bound to
// `owner`'s liveness. A non-null `property` key makes a new tween of the same
// owner and key replace the running one.
Tween To(Object& owner, std::function<float()> get, std::function<void(float)> set, float target,
         float duration, const void* property = nullptr);

// Stops every running tween of the object without completing it; returns how
// many were stopped.
int Kill(GameObject& object);
int Kill(Transform& t);

}  // namespace tween
}  // namespace engine
