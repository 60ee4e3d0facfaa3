/*
 * Follows the money balance and turns each gain into a flight of coins, with the gain split among
 * them. A gain is announced to the counter's label through Expect, then handed over in shares
 * through Arrive as coins land, so the two totals have to match. If the counter cannot be seen,
 * the gain is held in waiting_ and waitingAmount_ until Update finds it visible. Disabling the
 * component hands over at once what is still flying or waiting.
 */
#include "game/screens/coin_flight.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "game/flow/callback_manager.h"
#include "game/flow/game_manager.h"
#include "game/screens/ui_gold.h"

namespace game {
namespace {

constexpr float kBounceSeconds = 0.18f;

// Fast at first, then slowing: halfway through the time it gives 0.75, where EaseIn gives 0.25.
float EaseOut(float u) {
  return 1.f - (1.f - u) * (1.f - u);
}
float EaseIn(float u) {
  return u * u;
}

}  // namespace

void CoinFlight::Reflect(engine::TypeBuilder<CoinFlight>& t) {
  t.Field("target", &CoinFlight::target)
      .Field("coveredBy", &CoinFlight::coveredBy)
      .Field("coinSprite", &CoinFlight::coinSprite)
      .Field("coins", &CoinFlight::coins)
      .Field("coinSize", &CoinFlight::coinSize)
      .Field("burstSeconds", &CoinFlight::burstSeconds)
      .Field("flightSeconds", &CoinFlight::flightSeconds)
      .Field("stagger", &CoinFlight::stagger);
}

void CoinFlight::Start() {
  // The starting balance is read before connecting, so that money already owned is not taken for a
  // gain.
  if (GameManager* gm = GameManager::Instance()) balance_ = gm->Money();
  if (target) {
    targetScale_ = target->transform().localScale();
    gold_ = target->gameObject().GetComponentInParent<UIGold>();
  }
  connections += CallbackManager::OnMoneyChanged.Connect(this, &CoinFlight::OnMoneyChanged);
}

void CoinFlight::OnMoneyChanged(int money) {
  const bool grew = money > balance_;
  const int previous = balance_;
  // Stored before the early return, so that spending, or a change while the object is inactive,
  // still moves the base that the next gain is measured from.
  balance_ = money;
  if (!grew || !target || !gameObject().activeInHierarchy()) return;
  // From the touch that collected (the button under the finger).
  const engine::Input* input = engine::Input::Of(world());
  const glm::vec2 from = input ? input->mousePosition() : glm::vec2(world().screenSize()) * 0.5f;
  const int amount = money - previous;
  // Has to come before Expect: with no coins to carry the amount, the label would be told to wait
  // for shares that do not come.
  if (coins <= 0) return;
  if (UIGold* g = gold_.get()) g->Expect(amount);
  if (TargetSeen()) {
    Fly(from, amount);
  } else {
    waiting_ = from;
    // Gains that come while the counter is hidden add up into one flight, which starts from the
    // latest touch.
    waitingAmount_ += amount;
  }
}

void CoinFlight::Arrive(int amount) {
  if (UIGold* g = gold_.get()) g->Arrive(amount);
}

void CoinFlight::OnDisable() {
  for (Coin& c : coins_) {
    if (engine::GameObject* o = c.object.get()) world().Destroy(o);
    // The shares of coins cut off in flight are still paid, or the label would stay short of the
    // amount it was told to expect.
    Arrive(c.value);
  }
  coins_.clear();
  Arrive(waitingAmount_);
  waitingAmount_ = 0;
  waiting_.reset();
}

bool CoinFlight::TargetSeen() const {
  const engine::GameObject* cover = coveredBy.get();
  return target && target->gameObject().activeInHierarchy() && !(cover && cover->activeInHierarchy());
}

glm::vec2 CoinFlight::ToLocal(glm::vec2 screen) const {
  const engine::RectTransform::Frame frame = engine::RectTransform::FrameOf(gameObject());
  return glm::inverse(frame.toScreen.linear) * (screen - frame.toScreen.offset);
}

// Coins sit in a ring around the start point, at random angles and 0.8 to 2.2 coin sizes away. An
// amount of 23 over 10 coins gives the first seven 2 each and the last three 3 each, 23 in all.
void CoinFlight::Fly(glm::vec2 from, int amount) {
  const glm::vec2 start = ToLocal(from);
  const int n = std::max(coins, 0);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* o = world().CreateObject("Coin", &transform());
    o->setLayer(gameObject().layer());
    o->AddComponent<engine::RectTransform>()->sizeDelta = glm::vec2(coinSize);
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = coinSprite;
    image->raycastTarget = false;
    const float angle = random_.Range(0.f, 6.2831853f);
    const float reach = coinSize * random_.Range(0.8f, 2.2f);
    Coin c;
    c.object = o;
    c.from = start;
    c.burst = start + reach * glm::vec2(std::cos(angle), std::sin(angle));
    c.delay = stagger * static_cast<float>(i);
    // Equal shares, the rest on the last coins: the counter ends on the sum.
    c.value = amount / n + (i >= n - amount % n ? 1 : 0);
    o->transform().setLocalPosition({start.x, start.y, 0.f});
    o->transform().setLocalScale(glm::vec3(0.3f));
    coins_.push_back(c);
  }
}

void CoinFlight::Update() {
  // Unscaled time keeps the coins moving while game time is slowed or paused.
  const float dt = world().time().unscaledDeltaTime();
  if (!target) return;
  if (waiting_ && TargetSeen()) {
    Fly(*waiting_, waitingAmount_);
    waiting_.reset();
    waitingAmount_ = 0;
  }
  // Worked out anew each frame, so the coins still reach a counter that moves during the flight.
  const glm::vec2 to = ToLocal(target->GetWorldRect().center());
  int landed = 0;
  for (Coin& c : coins_) {
    engine::GameObject* o = c.object.get();
    if (!o) {
      // Gone with its scene before it landed: counted all the same.
      Arrive(c.value);
      continue;
    }
    c.age += dt;
    glm::vec2 p;
    float scale = 1.f;
    if (c.age < burstSeconds) {  // out of the button
      const float u = EaseOut(c.age / burstSeconds);
      p = glm::mix(c.from, c.burst, u);
      scale = 0.3f + 0.7f * u;
    } else if (c.age < burstSeconds + c.delay) {  // waiting its turn, bobbing a little
      p = c.burst + glm::vec2(0.f, 4.f * std::sin(c.age * 18.f));
    } else {  // along a curve that swings up and over to the counter
      // With the default times the first coin lands after 0.9 seconds and the tenth, held back by
      // 0.54, after 1.44.
      const float u = std::min((c.age - burstSeconds - c.delay) / flightSeconds, 1.f);
      const float e = EaseIn(u);
      // The middle control point of a quadratic curve. For a burst at x 300 and a counter at x 100
      // it lies at x 260: the midpoint 200 plus 30 % of the 200 between them, and 120 units above
      // the midpoint.
      const glm::vec2 bend = glm::mix(c.burst, to, 0.5f) + glm::vec2((c.burst.x - to.x) * 0.3f, 120.f);
      p = (1.f - e) * (1.f - e) * c.burst + 2.f * (1.f - e) * e * bend + e * e * to;
      scale = 1.f - 0.35f * e;
      if (u >= 1.f) {
        world().Destroy(o);
        c.object.reset();
        Arrive(c.value);
        c.value = 0;
        ++landed;
        continue;
      }
    }
    o->transform().setLocalPosition({p.x, p.y, 0.f});
    o->transform().setLocalScale(glm::vec3(scale));
  }
  std::erase_if(coins_, [](const Coin& c) { return !c.object; });
  // Coins landing in the same frame share one bounce, and a landing during a bounce starts it
  // over.
  if (landed > 0) sinceLanding_ = 0.f;
  // The counter bounces once per landing and settles on its own scale.
  if (sinceLanding_ < kBounceSeconds) {
    sinceLanding_ += dt;
    const float u = std::min(sinceLanding_ / kBounceSeconds, 1.f);
    // Scales from the size stored in Start rather than the current one, so that repeated bounces
    // do not build up. The half sine peaks at 1.18 times that size and comes back to it at u = 1.
    target->transform().setLocalScale(targetScale_ * (1.f + 0.18f * std::sin(3.1415927f * u)));
  }
}

}  // namespace game
