/*
 * Animates transforms and caller-supplied floats by advancing a list of records once per frame.
 * The functions in the tween namespace fill a Record and pass it to Start, which retires
 * conflicting records and returns a handle made of a world pointer and an id. Advance then takes
 * each record through its delay, Begin, repeated Apply calls and Finish. Ending a tween only sets
 * its dead flag; the sweep at the end of Advance is what removes records, so references and
 * indexes stay usable during the loop.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530717959f;
// Accumulated frame times fall a hair short of round durations (5 x 0.1 s);
// within this slack a tween counts as arrived rather than waiting a frame.
constexpr float kEndSlack = 1e-5f;

// The three position bits match the bits of Record::axes, where bit a selects vector component a,
// so ChannelsOf can return the axes mask unchanged.
enum Channel : uint32_t {
  kPositionX = 1u << 0,
  kPositionY = 1u << 1,
  kPositionZ = 1u << 2,
  kRotation = 1u << 3,
  kScale = 1u << 4,
  kFloat = 1u << 5,
};

uint32_t ChannelsOf(const TweenManager::Record& r) {
  using K = TweenManager::Kind;
  switch (r.kind) {
    case K::Position:
    case K::LocalPosition:
      // World and local moves share the channel: both end up in localPosition.
      return r.axes;
    case K::Rotation:
    case K::LocalRotation:
      return kRotation;
    case K::Scale:
    case K::PunchScale:
      return kScale;
    case K::Float:
      // A float tween without a property key has no channel, so it neither replaces another tween
      // nor is replaced by one.
      return r.property ? kFloat : 0u;
  }
  return 0u;
}

// Two tweens conflict when they share a target and at least one channel. MoveX (0b001) and MoveY
// (0b010) run side by side, while Move (0b111) conflicts with both. Float tweens must also have
// the same property key.
bool SameProperty(const TweenManager::Record& a, const TweenManager::Record& b) {
  if (!(a.target == b.target) || (ChannelsOf(a) & ChannelsOf(b)) == 0) return false;
  return a.kind != TweenManager::Kind::Float || a.property == b.property;
}

// Offset of a punch at progress p: `vibrato` swings under a linearly decaying
// envelope, the swings back past the start shortened by `elasticity`.
float PunchWave(float p, int vibrato, float elasticity) {
  if (p <= 0.f || p >= 1.f) return 0.f;
  // With vibrato 2 and elasticity 0.5, p = 0.125 is the first peak and gives 0.875; p = 0.375 is
  // the first swing back and gives 0.625 * -0.5 = -0.3125.
  float s = std::sin(kTwoPi * static_cast<float>(vibrato) * p);
  if (s < 0.f) s *= elasticity;
  return (1.f - p) * s;
}

glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) {
  return a + (b - a) * t;
}

// The shortest way: q and -q are the same rotation, so start from whichever
// lies in the target's hemisphere.
glm::quat NearestTo(const glm::quat& from, const glm::quat& to) {
  return glm::dot(from, to) < 0.f ? -from : from;
}

}  // namespace

// --- handle -------------------------------------------------------------------

Tween& Tween::SetDelay(float seconds) {
  // The record is looked up by id on each call, so using a handle whose tween has ended does
  // nothing. Advance reads the delay on every pass, so a delay chained right after the start
  // counts in full.
  if (TweenManager* m = world_ ? TweenManager::Of(*world_) : nullptr)
    if (auto* r = m->Find(id_)) r->delay = std::max(0.f, seconds);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenManager* m = world_ ? TweenManager::Of(*world_) : nullptr)
    if (auto* r = m->Find(id_)) r->ease = ease;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenManager* m = world_ ? TweenManager::Of(*world_) : nullptr)
    if (auto* r = m->Find(id_)) r->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  if (TweenManager* m = world_ ? TweenManager::Of(*world_) : nullptr)
    if (auto* r = m->Find(id_)) m->Kill(*r, complete);
}

bool Tween::IsActive() const {
  TweenManager* m = world_ ? TweenManager::Of(*world_) : nullptr;
  const TweenManager::Record* r = m ? m->Find(id_) : nullptr;
  return r && TweenManager::TargetAlive(*r);
}

// --- manager ------------------------------------------------------------------

TweenManager::TweenManager(World& world) : WorldSystem(world, SystemOrder::Tweens) {}

// Uses the scaled frame time, so tweens stand still while the time scale is 0.
void TweenManager::OnFramePhase(FramePhase phase) {
  if (phase == FramePhase::Tweens) Advance(world_.time().deltaTime());
}

// The result points into tweens_, so look it up again rather than holding it across a Start or an
// Advance. Dead records are reported as absent even before they are swept.
TweenManager::Record* TweenManager::Find(uint64_t id) {
  if (id == 0) return nullptr;
  // Records are appended with rising ids and erased in order, so they stay sorted.
  auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                             [](const Record& r, uint64_t v) { return r.id < v; });
  if (it == tweens_.end() || it->id != id || it->dead) return nullptr;
  return &*it;
}

// Conflicting tweens are dropped where they stand, without their completion callbacks. The new one
// reads its start value later, in Begin, and so carries on from wherever the old one left the
// property.
Tween TweenManager::Start(Record record) {
  for (Record& r : tweens_)
    if (!r.dead && SameProperty(r, record)) r.dead = true;
  record.id = nextId_++;
  record.duration = std::max(0.f, record.duration);
  record.delay = std::max(0.f, record.delay);
  record.elapsed = 0.f;
  record.started = false;
  record.dead = false;
  tweens_.push_back(std::move(record));
  return Tween(&world_, tweens_.back().id);
}

int TweenManager::KillObject(ObjectHandle object) {
  int killed = 0;
  for (Record& r : tweens_) {
    // Matches the group, not the target, so float tweens owned by a component of the object are
    // stopped too.
    if (r.dead || !(r.group == object)) continue;
    r.dead = true;
    // A record whose target is already gone is retired but not counted.
    if (TargetAlive(r)) ++killed;
  }
  return killed;
}

int TweenManager::activeCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                        [](const Record& r) { return !r.dead && TargetAlive(r); }));
}

void TweenManager::Advance(float seconds) {
  // A pass of zero seconds moves nothing and completes nothing, not even a tween of zero duration,
  // but it still sweeps the dead records.
  if (seconds > 0.f) {
    // By index up to the count at entry: completions may start tweens (they
    // first move next pass) or kill any tween (it is only marked here).
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
      Record& r = tweens_[i];
      if (r.dead) continue;
      if (!TargetAlive(r)) {
        r.dead = true;
        continue;
      }
      r.elapsed += seconds;
      if (r.elapsed < r.delay) continue;
      // The start value is captured only once the delay is over, so changes made to the property
      // during the delay are respected.
      if (!r.started) Begin(r);
      // elapsed includes the delay: with a delay of 0.5 and a duration of 1, an elapsed time of
      // 0.75 gives a local time of 0.25.
      const float local = r.elapsed - r.delay;
      // A duration of 0 always ends here, which keeps the division below from dividing by zero.
      if (local + kEndSlack >= r.duration) {
        Finish(r);
        continue;
      }
      Apply(r, Evaluate(r.ease, local / r.duration));
    }
  }
  std::erase_if(tweens_, [](const Record& r) { return r.dead; });
}

void TweenManager::Kill(Record& r, bool complete) {
  if (r.dead) return;
  if (complete && TargetAlive(r)) {
    // Finish needs the captured start for a punch, which ends at its starting scale, so a tween
    // completed during its delay must begin first.
    if (!r.started) Begin(r);
    Finish(r);
  } else {
    r.dead = true;
  }
}

// Captures the current value as the start, once per tween. Rotations pick the sign of the start
// quaternion that lies nearer to the target, and a float uses only from.x.
void TweenManager::Begin(Record& r) {
  r.started = true;
  Transform* t = r.transform;
  switch (r.kind) {
    case Kind::Position:
      r.from = t->position();
      break;
    case Kind::LocalPosition:
      r.from = t->localPosition();
      break;
    case Kind::Rotation:
      r.qFrom = NearestTo(t->rotation(), r.qTo);
      break;
    case Kind::LocalRotation:
      r.qFrom = NearestTo(t->localRotation(), r.qTo);
      break;
    case Kind::Scale:
    case Kind::PunchScale:
      r.from = t->localScale();
      break;
    case Kind::Float:
      r.from.x = r.get();
      break;
  }
}

// Writes the value for an eased progress, which may lie outside 0 to 1 for the Back curves: from 2
// to 6, a progress of 1.1 gives 6.4.
void TweenManager::Apply(Record& r, float eased) {
  Transform* t = r.transform;
  switch (r.kind) {
    case Kind::Position:
    case Kind::LocalPosition: {
      const bool world = r.kind == Kind::Position;
      // The position is read afresh each time and only the selected axes are overwritten, so other
      // tweens or code can move the remaining axes meanwhile.
      glm::vec3 p = world ? t->position() : t->localPosition();
      for (int a = 0; a < 3; ++a)
        if (r.axes & (1u << a)) p[a] = r.from[a] + (r.to[a] - r.from[a]) * eased;
      world ? t->setPosition(p) : t->setLocalPosition(p);
      break;
    }
    case Kind::Rotation:
      t->setRotation(glm::slerp(r.qFrom, r.qTo, eased));
      break;
    case Kind::LocalRotation:
      t->setLocalRotation(glm::slerp(r.qFrom, r.qTo, eased));
      break;
    case Kind::Scale:
      t->setLocalScale(Mix(r.from, r.to, eased));
      break;
    case Kind::PunchScale:
      t->setLocalScale(r.from + r.punch * PunchWave(eased, r.vibrato, r.elasticity));
      break;
    case Kind::Float:
      r.set(r.from.x + (r.to.x - r.from.x) * eased);
      break;
  }
}

// Writes the exact end value instead of an interpolated one, then retires the record and runs its
// completion. A punch goes back to its starting scale.
void TweenManager::Finish(Record& r) {
  Transform* t = r.transform;
  switch (r.kind) {
    case Kind::Position:
    case Kind::LocalPosition: {
      const bool world = r.kind == Kind::Position;
      glm::vec3 p = world ? t->position() : t->localPosition();
      for (int a = 0; a < 3; ++a)
        if (r.axes & (1u << a)) p[a] = r.to[a];
      world ? t->setPosition(p) : t->setLocalPosition(p);
      break;
    }
    case Kind::Rotation:
      t->setRotation(r.qTo);
      break;
    case Kind::LocalRotation:
      t->setLocalRotation(r.qTo);
      break;
    case Kind::Scale:
      t->setLocalScale(r.to);
      break;
    case Kind::PunchScale:
      t->setLocalScale(r.from);
      break;
    case Kind::Float:
      r.set(r.to.x);
      break;
  }
  // Set before the callback runs, so a Kill on this tween from inside it finds nothing and the
  // completion cannot run twice.
  r.dead = true;
  // Moved out first: the completion may start or kill tweens, even this one.
  std::function<void()> done = std::move(r.onComplete);
  // A moved-from std::function is left in an unspecified state, so it is cleared explicitly.
  r.onComplete = nullptr;
  // The target is checked again because a float's setter is caller code that may have destroyed
  // it. The record is not used after done(), which may append to tweens_.
  if (done && Object::IsAlive(r.target)) done();
}

// --- starting tweens ------------------------------------------------------------

namespace tween {
namespace {

using Kind = TweenManager::Kind;
using Record = TweenManager::Record;

TweenManager* ManagerOf(const World* world) {
  TweenManager* m = world ? TweenManager::Of(*world) : nullptr;
  if (!m) log::Error("tween started in a world without a TweenManager; ignored");
  return m;
}

// Common last step for transform tweens: the transform's game object becomes both the target and
// the group. Without a manager the caller gets an empty handle.
Tween StartOn(Transform& t, Record r) {
  TweenManager* m = ManagerOf(&t.gameObject().world());
  if (!m) return {};
  r.target = r.group = t.gameObject().handle();
  r.transform = &t;
  return m->Start(std::move(r));
}

Tween StartMove(Transform& t, Kind kind, uint8_t axes, glm::vec3 to, float duration) {
  Record r;
  r.kind = kind;
  r.axes = axes;
  r.to = to;
  r.duration = duration;
  return StartOn(t, std::move(r));
}

// The target is stored as a quaternion, so the turn takes the shortest way: from 0, a target of
// 350 degrees about one axis turns 10 degrees backwards, and 360 shows no turn.
Tween StartRotate(Transform& t, Kind kind, glm::vec3 eulerDegrees, float duration) {
  Record r;
  r.kind = kind;
  r.qTo = EulerToQuat(eulerDegrees);
  r.duration = duration;
  return StartOn(t, std::move(r));
}

}  // namespace

Tween Move(Transform& t, glm::vec3 worldTarget, float duration) {
  return StartMove(t, Kind::Position, 0b111, worldTarget, duration);
}
// The zeros are placeholders; the axes mask keeps them from being written.
Tween MoveX(Transform& t, float v, float duration) {
  return StartMove(t, Kind::Position, 0b001, {v, 0.f, 0.f}, duration);
}
Tween MoveY(Transform& t, float v, float duration) {
  return StartMove(t, Kind::Position, 0b010, {0.f, v, 0.f}, duration);
}
Tween MoveZ(Transform& t, float v, float duration) {
  return StartMove(t, Kind::Position, 0b100, {0.f, 0.f, v}, duration);
}
Tween LocalMove(Transform& t, glm::vec3 localTarget, float duration) {
  return StartMove(t, Kind::LocalPosition, 0b111, localTarget, duration);
}
Tween LocalMoveX(Transform& t, float v, float duration) {
  return StartMove(t, Kind::LocalPosition, 0b001, {v, 0.f, 0.f}, duration);
}
Tween LocalMoveY(Transform& t, float v, float duration) {
  return StartMove(t, Kind::LocalPosition, 0b010, {0.f, v, 0.f}, duration);
}
Tween LocalMoveZ(Transform& t, float v, float duration) {
  return StartMove(t, Kind::LocalPosition, 0b100, {0.f, 0.f, v}, duration);
}

Tween Rotate(Transform& t, glm::vec3 eulerDegrees, float duration) {
  return StartRotate(t, Kind::Rotation, eulerDegrees, duration);
}
Tween LocalRotate(Transform& t, glm::vec3 eulerDegrees, float duration) {
  return StartRotate(t, Kind::LocalRotation, eulerDegrees, duration);
}

Tween Scale(Transform& t, glm::vec3 target, float duration) {
  Record r;
  r.kind = Kind::Scale;
  r.to = target;
  r.duration = duration;
  return StartOn(t, std::move(r));
}

Tween PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  Record r;
  r.kind = Kind::PunchScale;
  r.punch = punch;
  // At least one swing is needed, since a vibrato of 0 would make the sine 0 throughout. An
  // elasticity of 0 removes the swings back and 1 leaves them at full size.
  r.vibrato = std::max(1, vibrato);
  r.elasticity = std::clamp(elasticity, 0.f, 1.f);
  r.duration = duration;
  // The decaying wave is the punch's own shape.
  r.ease = Ease::Linear;
  return StartOn(t, std::move(r));
}

// Tweens a float through a getter and a setter. The owner is the target whose life the tween
// depends on; the group is the game object when the owner is a component, so killing that object's
// tweens includes this one. Owners that are neither component nor game object use the current
// world.
Tween To(Object& owner, std::function<float()> get, std::function<void(float)> set, float target,
         float duration, const void* property) {
  World* world = World::Current();
  ObjectHandle group = owner.handle();
  if (auto* c = dynamic_cast<Component*>(&owner)) {
    world = &c->world();
    group = c->gameObject().handle();
  } else if (auto* o = dynamic_cast<GameObject*>(&owner)) {
    world = &o->world();
  }
  TweenManager* m = ManagerOf(world);
  // A missing manager has been logged by ManagerOf, whereas an empty getter or setter is refused
  // silently.
  if (!m || !get || !set) return {};
  Record r;
  r.kind = Kind::Float;
  r.target = owner.handle();
  r.group = group;
  r.property = property;
  r.to.x = target;
  r.duration = duration;
  r.get = std::move(get);
  r.set = std::move(set);
  return m->Start(std::move(r));
}

int Kill(GameObject& object) {
  // Asks for the manager directly instead of through ManagerOf, so killing in a world without one
  // returns 0 and logs nothing. Completion callbacks do not run.
  TweenManager* m = TweenManager::Of(object.world());
  return m ? m->KillObject(object.handle()) : 0;
}

int Kill(Transform& t) {
  return Kill(t.gameObject());
}

}  // namespace tween
}  // namespace engine
