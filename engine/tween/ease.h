// Easing curves: progress in [0, 1] of a tween's time to progress of its value.
// Every curve maps 0 to 0 and 1 to 1; the Back curves overshoot in between.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/type_info.h"

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
};

// The curve's value at `t` (clamped to [0, 1]).
float Evaluate(Ease ease, float t);

template <>
struct EnumNames<Ease> {
  static std::vector<std::string> Get() {
    return {"Linear", "InQuad",  "OutQuad",   "InOutQuad", "InCubic", "OutCubic", "InOutCubic",
            "InSine", "OutSine", "InOutSine", "InBack",    "OutBack", "InOutBack"};
  }
};

}  // namespace engine
