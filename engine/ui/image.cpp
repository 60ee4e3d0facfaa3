/*
 * Holds a sprite's fill settings for content and code, keeping the fill share in range on both
 * reads and writes.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite)
      // Not "type": in content files that key names the component itself.
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin, IntRange{0, 3})
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("preserveAspect", &Image::preserveAspect)
      .Method("SetNativeSize", &Image::SetNativeSize);
}

float Image::fillAmount() const {
  // NaN fails every comparison, so clamping alone could let it through.
  return std::isnan(fillAmount_) ? 0.f : glm::clamp(fillAmount_, 0.f, 1.f);
}

void Image::setFillAmount(float amount) {
  fillAmount_ = std::isnan(amount) ? 0.f : glm::clamp(amount, 0.f, 1.f);
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite || !rt) return;
  // This equals the full size only while anchorMin matches anchorMax; otherwise the anchor span is
  // added.
  rt->sizeDelta = sprite->nativeSize();
}

}  // namespace engine
