// A sprite drawn in a widget's rectangle, whole or partly filled (progress
// bars, badges, radial timers).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // fillOrigin values: for Horizontal 0 = left, 1 = right; for Vertical
  // 0 = bottom, 1 = top; for Radial360 0 = bottom, 1 = right, 2 = top, 3 = left.

  std::shared_ptr<const Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  static void Reflect(TypeBuilder<Image>& t);

  // The shown share of a Filled image, always in [0, 1].
  float fillAmount() const;
  void setFillAmount(float amount);

  // Sizes the widget to the sprite's native size in pixels (one canvas unit
  // per sprite pixel). Nothing happens without a sprite or a RectTransform.
  void SetNativeSize();

  uint64_t VisualState() const override {
    return StateHash()
        .Add(Graphic::VisualState())
        .Add(sprite.get())
        .Add(type)
        .Add(fillMethod)
        .Add(fillOrigin)
        .Add(fillClockwise)
        .Add(preserveAspect)
        .Add(fillAmount_)
        .value();
  }

 private:
  float fillAmount_ = 1.f;  // content may write any value; reads clamp it
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::Image::Type> {
  static std::vector<std::string> Get() { return {"Simple", "Sliced", "Filled"}; }
};
template <>
struct engine::EnumNames<engine::Image::FillMethod> {
  static std::vector<std::string> Get() { return {"Horizontal", "Vertical", "Radial360"}; }
};
