/*
 * Turns a tween's progress into eased progress with one closed formula per curve. Input is clamped
 * and both ends return before the switch, so the formulas only meet values strictly between 0 and
 * 1.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// The usual overshoot of the Back curves (about 10 %).
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  // The ends are exact whatever the curve's arithmetic gives there.
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.f - t);
    case Ease::InOutQuad:
      // Two half-size parabolas meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 1 - 2 *
      // 0.0625 = 0.875.
      return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.f - t;
      return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.f * t * t * t;
      const float u = 1.f - t;
      return 1.f - 4.f * u * u * u;
    }
    case Ease::InSine:
      return 1.f - std::cos(t * std::numbers::pi_v<float> / 2.f);
    case Ease::OutSine:
      return std::sin(t * std::numbers::pi_v<float> / 2.f);
    case Ease::InOutSine:
      return 0.5f * (1.f - std::cos(t * std::numbers::pi_v<float>));
    case Ease::InBack:
      // Negative until t passes kBack / (kBack + 1), about 0.63: t = 0.5 gives about -0.088.
      return t * t * ((kBack + 1.f) * t - kBack);
    case Ease::OutBack: {
      const float u = t - 1.f;
      return 1.f + u * u * ((kBack + 1.f) * u + kBack);
    }
    case Ease::InOutBack: {
      if (t < 0.5f) {
        const float u = 2.f * t;
        return 0.5f * u * u * ((kBackInOut + 1.f) * u - kBackInOut);
      }
      const float u = 2.f * t - 2.f;
      return 0.5f * (u * u * ((kBackInOut + 1.f) * u + kBackInOut) + 2.f);
    }
  }
  // Reached only for a value that is no enumerator, which then eases linearly.
  return t;
}

}  // namespace engine
